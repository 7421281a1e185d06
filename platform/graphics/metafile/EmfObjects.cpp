// EMF records that make, select and delete pens, brushes, fonts and palettes by handle.

#include "EmfRecords.h"
#include "GdiObjects.h"

namespace metafile::emf {

// Pens, brushes and fonts made, selected and deleted by handle.
void Objects(DeviceContext& dc, const Record& record, RecordReader& r, EmfRecord type) {
    // Play has already skipped the type and size, so every case reads its object's handle first.
    // Handles key the device context's object table, and a create with a handle already in use
    // replaces that object.
    switch (type) {
    case EmfRecord::SelectObject:
        dc.SelectObject(r.U32());
        break;
    case EmfRecord::DeleteObject:
        dc.DeleteObject(r.U32());
        break;
    case EmfRecord::CreatePen: {
        const uint32_t handle = r.U32();
        dc.CreateObject(handle, ReadLogPen(r, FieldSize::Bits32));
        break;
    }
    case EmfRecord::ExtCreatePen: {
        const uint32_t handle = r.U32();
        // The fields come in this order: the bitmap's place, then pen style, width, brush style,
        // colour and hatch. The place is read even when the brush style does not use it.
        const BitmapPlace bitmap = ReadBitmapPlace(r);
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
            // Any other brush style takes its pattern from the record's bitmap and turns the pen
            // black; when the bitmap cannot be read, the pen gets no brush and draws plain black
            // lines.
            BrushObject brush;
            brush.Pattern = RecordBitmap(record, bitmap);
            pen.Color = Qt::black;
            if (!brush.Pattern.isNull())
                pen.Brush = brush;
        }
        dc.CreateObject(handle, pen);
        break;
    }
    case EmfRecord::CreateBrushIndirect: {
        const uint32_t handle = r.U32();
        dc.CreateObject(handle, ReadLogBrush(r, FieldSize::Bits32));
        break;
    }
    case EmfRecord::ExtCreateFontIndirectW: {
        const uint32_t handle = r.U32();
        dc.CreateObject(handle, ReadLogFont(r, FieldSize::Bits32));
        break;
    }
    case EmfRecord::CreateMonoBrush:
    case EmfRecord::CreateDibPatternBrushPt: {
        const uint32_t handle = r.U32();
        // This field is read only to step over it to the bitmap's place.
        r.U32(); // colour usage
        const BitmapPlace bitmap = ReadBitmapPlace(r);
        BrushObject brush;
        brush.Pattern = RecordBitmap(record, bitmap);
        // A mono pattern is later drawn with the text and background colours as its two colours.
        brush.Mono = type == EmfRecord::CreateMonoBrush;
        CreatePatternBrush(dc, handle, brush);
        break;
    }
    case EmfRecord::CreatePalette:
        // The palette takes its handle as an object that selecting leaves without effect.
        dc.CreateObject(r.U32(), OtherObject{});
        break;
    default:
        MisroutedRecord("object", static_cast<uint32_t>(type));
    }
}

} // namespace metafile::emf
