/*
 * Reads the pen, brush and font structures that metafile records store, with integer fields 16 or
 * 32 bits wide as the caller's FieldSize says, advancing the shared RecordReader field by field.
 * Fields the objects do not keep are still read, so that each following field is found at its
 * place.
 */
#include "GdiObjects.h"

#include "Cp1252.h"

#include <algorithm>

namespace metafile {

namespace {

int Signed(RecordReader& r, FieldSize size) {
    return size == FieldSize::Bits32 ? r.I32() : r.I16();
}

int Unsigned(RecordReader& r, FieldSize size) {
    return size == FieldSize::Bits32 ? static_cast<int>(r.U32()) : r.U16();
}

QString ReadFace(RecordReader& r, FieldSize size) {
    if (size == FieldSize::Bits16) {
        // A 16-bit face is up to 32 bytes, fewer when the record ends sooner so a short record
        // does not throw here; it is cut at its first zero byte, or kept whole without one, then
        // converted from Windows-1252.
        const size_t faceSize = std::min<size_t>(32, r.Size() - r.Position());
        const uint8_t* face = r.Bytes(faceSize);
        std::string name(reinterpret_cast<const char*>(face), faceSize);
        name = name.substr(0, name.find('\0'));
        return QString::fromStdString(Cp1252ToUtf8(name));
    }
    QString face;
    // A 32-bit face is read as UTF-16 code units, at most 32, stopping at a zero unit or where
    // fewer than two bytes remain.
    for (int i = 0; i < 32 && r.Size() - r.Position() >= 2; ++i) {
        const char16_t c = r.U16();
        if (c == 0)
            break;
        face += QChar(c);
    }
    return face;
}

} // namespace

PenObject ReadLogPen(RecordReader& r, FieldSize size) {
    PenObject pen;
    pen.Style = Unsigned(r, size);
    pen.Width = Signed(r, size);
    Signed(r, size);
    pen.Color = ColorRef(r.U32());
    return pen;
}

BrushObject ReadLogBrush(RecordReader& r, FieldSize size) {
    BrushObject brush;
    brush.Style = Unsigned(r, size);
    brush.Color = ColorRef(r.U32());
    brush.Hatch = Unsigned(r, size);
    return brush;
}

FontObject ReadLogFont(RecordReader& r, FieldSize size) {
    FontObject font;
    font.Height = Signed(r, size);
    // The width here and the orientation two fields on are read only to step over them.
    Signed(r, size);
    font.Escapement = Signed(r, size);
    Signed(r, size);
    font.Weight = Signed(r, size);
    font.Italic = r.U8() != 0;
    font.Underline = r.U8() != 0;
    font.StrikeOut = r.U8() != 0;
    // The character set and quality bytes are skipped to reach the face name.
    r.Bytes(5);
    font.Face = ReadFace(r, size);
    return font;
}

void CreatePatternBrush(DeviceContext& dc, uint32_t handle, const BrushObject& brush) {
    if (brush.Pattern.isNull())
        dc.CreateObject(handle, OtherObject{});
    else
        dc.CreateObject(handle, brush);
}

} // namespace metafile
