// EMF records that make, select and delete pens, brushes, fonts and palettes by handle.

#include "EmfRecords.h"

namespace metafile::emf {

namespace {

constexpr uint32_t BsSolid = 0, BsNull = 1, BsHatched = 2;
constexpr int PsNull = 5;

} // namespace

// Pens, brushes and fonts made, selected and deleted by handle.
void Objects(DeviceContext& dc, const Record& record, RecordReader& r, EmfRecord type) {
    switch (type) {
    case EmfRecord::SelectObject:
        dc.SelectObject(r.U32());
        break;
    case EmfRecord::DeleteObject:
        dc.DeleteObject(r.U32());
        break;
    case EmfRecord::CreatePen: {
        const uint32_t handle = r.U32();
        PenObject pen;
        pen.Style = static_cast<int>(r.U32());
        pen.Width = r.I32();
        r.I32();
        pen.Color = ColorRef(r.U32());
        dc.CreateObject(handle, pen);
        break;
    }
    case EmfRecord::ExtCreatePen: {
        const uint32_t handle = r.U32();
        const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
        PenObject pen;
        pen.Style = static_cast<int>(r.U32());
        pen.Width = r.U32();
        const uint32_t brushStyle = r.U32();
        const uint32_t colour = r.U32();
        const uint32_t hatch = r.U32();
        pen.Color = ColorRef(colour);
        if (brushStyle == BsNull) {
            pen.Style = PsNull; // a hollow brush draws no line
        } else if (brushStyle == BsHatched) {
            pen.Brush = BrushObject{BsHatched, pen.Color, static_cast<int>(hatch), {}, false};
        } else if (brushStyle != BsSolid) {
            BrushObject brush;
            brush.Pattern = RecordBitmap(record, offInfo, infoSize, offBits, bitsSize);
            pen.Color = Qt::black;
            if (!brush.Pattern.isNull())
                pen.Brush = brush;
        }
        dc.CreateObject(handle, pen);
        break;
    }
    case EmfRecord::CreateBrushIndirect: {
        const uint32_t handle = r.U32();
        BrushObject brush;
        brush.Style = static_cast<int>(r.U32());
        brush.Color = ColorRef(r.U32());
        brush.Hatch = static_cast<int>(r.U32());
        dc.CreateObject(handle, brush);
        break;
    }
    case EmfRecord::ExtCreateFontIndirectW: {
        const uint32_t handle = r.U32();
        FontObject font;
        font.Height = r.I32();
        r.I32();
        font.Escapement = r.I32();
        r.I32();
        font.Weight = r.I32();
        font.Italic = r.U8() != 0;
        font.Underline = r.U8() != 0;
        font.StrikeOut = r.U8() != 0;
        r.Bytes(5);
        for (int i = 0; i < 32 && r.Size() - r.Position() >= 2; ++i) {
            const char16_t c = r.U16();
            if (c == 0)
                break;
            font.Face += QChar(c);
        }
        dc.CreateObject(handle, font);
        break;
    }
    case EmfRecord::CreateMonoBrush:
    case EmfRecord::CreateDibPatternBrushPt: {
        const uint32_t handle = r.U32();
        r.U32(); // colour usage
        const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
        BrushObject brush;
        brush.Pattern = RecordBitmap(record, offInfo, infoSize, offBits, bitsSize);
        brush.Mono = type == EmfRecord::CreateMonoBrush;
        if (brush.Pattern.isNull())
            dc.CreateObject(handle, OtherObject{});
        else
            dc.CreateObject(handle, brush);
        break;
    }
    case EmfRecord::CreatePalette:
        dc.CreateObject(r.U32(), OtherObject{});
        break;
    default:
        break;
    }
}

} // namespace metafile::emf
