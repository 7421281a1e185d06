/*
 * Builds the busy EMF from a plan with one EmfWriter. A bold font is created and selected as
 * handle 1 before any shape. Each shape then creates a brush as handle 2, selects it, draws an
 * ellipse and a box with it, and deletes it so handle 2 is free for the next shape. The text
 * records come last and draw in that font.
 */
#include "BusyDrawing.h"

#include "MetafileWriters.h"

#include <string>

using metafile::EmfRecord;

ByteArray BusyDrawing(const BusyDrawingPlan& plan) {
    const int width = plan.Width, height = plan.Height, size = plan.ShapeSize;
    EmfWriter e(width, height);
    ByteArray font;
    for (int v : {1, plan.FontHeight, 0, 0, 0, 700})
        PutLe(font, static_cast<uint32_t>(v), 4);
    font.resize(font.size() + 8 + 64, 0);
    e.AddBytes(EmfRecord::ExtCreateFontIndirectW, font).Add(EmfRecord::SelectObject, {1});
    // Places spread over the frame by large primes, so that shapes overlap at random.
    const int room = size * 15 / 14;
    for (int i = 0; i < plan.Shapes; ++i) {
        // Width and height must both exceed room, or the modulo has nothing to spread over. With
        // width 12047 and size 1400, room is 1500, so x stays below 10547 and x + size stays
        // inside the frame.
        const int x = (i * 7919) % (width - room), y = (i * 104729) % (height - room);
        const int colour = (i * 2654435761u) & 0xFFFFFF;
        e.Add(EmfRecord::CreateBrushIndirect, {0, colour, 0})
            .Add(EmfRecord::SelectObject, {2})
            .Add(EmfRecord::Ellipse, {x, y, x + size, y + size * 9 / 14})
            .Add(EmfRecord::Rectangle,
                 {x + size / 7, y + size * 3 / 14, x + size * 6 / 7, y + size})
            .Add(EmfRecord::DeleteObject, {2});
    }
    for (int i = 0; i < plan.Texts; ++i) {
        const int x = (300 + 500 * i) * size / 1400, y = (200 + 600 * i) * size / 1400;
        ByteArray text;
        for (int v : {0, 0, width, height, 1, 0, 0, x, y, 4, 76, 0, 0, 0, 0, 0, 0})
            PutLe(text, static_cast<uint32_t>(v), 4);
        for (char c : std::string("Tess"))
            PutLe(text, static_cast<uint32_t>(c), 2);
        e.AddBytes(EmfRecord::ExtTextOutW, text);
    }
    return e.Bytes();
}
