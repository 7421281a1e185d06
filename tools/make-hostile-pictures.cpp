// Writes small picture files whose headers claim huge frames, for bench/memory:
//   make-hostile-pictures FOLDER
// huge.emf, huge.wmf: a few shapes on a 16383 x 16383 frame; huge-screen.gif: one pixel on a
// 16383 x 16383 logical screen; busy-frame.emf: about 47 KB of shapes and text on a
// 12047 x 15591 frame, like the drawings of a converter's test suite; repainted-frame.emf: the
// same rectangle painted over a 16000 x 16000 frame 2,700 times.

#include "BusyDrawing.h"
#include "MetafileWriters.h"

#include <cstdio>
#include <fstream>
#include <string>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace {

void Save(const std::string& path, const ByteArray& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

ByteArray HugeEmf() {
    EmfWriter e(16383, 16383);
    e.Add(EmfRecord::CreateBrushIndirect, {0, 0x202020, 0})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::Ellipse, {100, 100, 16000, 16000})
        .Add(EmfRecord::Rectangle, {4000, 4000, 12000, 12000});
    return e.Bytes();
}

ByteArray HugeWmf() {
    WmfWriter w(16383, 16383);
    w.Brush(0, 0x202020).Select(0);
    w.Add(WmfRecord::Ellipse, {16000, 16000, 100, 100});
    w.Add(WmfRecord::Rectangle, {12000, 12000, 4000, 4000});
    return w.Bytes();
}

ByteArray HugeScreenGif() {
    ByteArray gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe(gif, 16383, 2);
    PutLe(gif, 16383, 2);
    for (int b : {0x80, 0, 0, 0, 0, 0, 255, 255, 255,  0x2C, 10, 0,   20,
                  0,    1, 0, 1, 0, 0, 2,   2,   0x44, 0x01, 0,  0x3B})
        gif.push_back(static_cast<uint8_t>(b));
    return gif;
}

// About 47 KB of shapes and text.
ByteArray BusyFrameEmf() {
    BusyDrawingPlan plan;
    plan.Width = 12047;
    plan.Height = 15591;
    plan.Shapes = 480;
    plan.Texts = 20;
    return BusyDrawing(plan);
}

// 2,700 rectangles over the whole of a 16000 x 16000 frame, 65 KB that asked for hours of
// drawing.
ByteArray RepaintedFrameEmf() {
    EmfWriter e(16000, 16000);
    e.Add(EmfRecord::CreateBrushIndirect, {0, 0x404040, 0}).Add(EmfRecord::SelectObject, {1});
    for (int i = 0; i < 2700; ++i)
        e.Add(EmfRecord::Rectangle, {0, 0, 16000, 16000});
    return e.Bytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-hostile-pictures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    Save(folder + "/huge.emf", HugeEmf());
    Save(folder + "/huge.wmf", HugeWmf());
    Save(folder + "/huge-screen.gif", HugeScreenGif());
    Save(folder + "/busy-frame.emf", BusyFrameEmf());
    Save(folder + "/repainted-frame.emf", RepaintedFrameEmf());
    return 0;
}
