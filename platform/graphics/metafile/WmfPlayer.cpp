// Windows metafiles (WMF): a placeable or a plain header, then records of 16-bit fields.
// The player walks the records and hands each to the handler of its family; WmfHeader.cpp
// reads the header and WmfBitmaps.cpp the blits.

#include "Cp1252.h"
#include "GdiObjects.h"
#include "WmfRecords.h"

namespace metafile {

namespace wmf {
namespace {

// Records hold 16-bit words, so an odd count is followed by one pad byte. Example: 5 characters
// consume 6 bytes, which keeps the next field aligned.
QString ReadText(RecordReader& r, size_t count) {
    const uint8_t* bytes = r.Bytes(count);
    if (count % 2)
        r.Bytes(1);
    std::string text(reinterpret_cast<const char*>(bytes), count);
    // The bytes are taken as code page 1252, converted to UTF-8 and then decoded into a QString.
    return QString::fromStdString(Cp1252ToUtf8(text));
}

// A WMF region: a header with the count of scans, then scans of bands of x pairs.
std::vector<QRectF> ReadRegion(RecordReader& r) {
    // Every header field except the scan count is read and dropped; the Bytes(8) skips eight more
    // bytes.
    r.U16();
    r.I16();
    r.U32();
    r.I16();
    const int scans = r.I16();
    r.I16();
    r.Bytes(8);
    std::vector<QRectF> rects;
    // A negative scan count makes no rectangles. Each scan holds a count of x values, its top and
    // bottom, the x pairs, and a closing word.
    for (int i = 0; i < scans; ++i) {
        const int count = r.U16();
        const double top = r.I16(), bottom = r.I16();
        // Each pair of x values makes one rectangle spanning the scan's top and bottom. Example: a
        // count of 4 gives two rectangles.
        for (int k = 0; k + 1 < count; k += 2) {
            const double left = r.I16(), right = r.I16();
            rects.push_back(QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
        r.U16();
    }
    return rects;
}

// The window and viewport, and saving the whole state.
void Mapping(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    switch (function) {
    case WmfRecord::SaveDC:
        dc.SaveDC();
        break;
    case WmfRecord::RestoreDC:
        // The saved-state argument is read as signed before it is passed on.
        dc.RestoreDC(r.I16());
        break;
    case WmfRecord::SetMapMode:
        dc.SetMapMode(r.I16());
        break;
    case WmfRecord::SetWindowOrg:
        dc.SetWindowOrg(ReadPoint(r));
        break;
    case WmfRecord::SetWindowExt:
        dc.SetWindowExt(ReadExtent(r));
        break;
    case WmfRecord::SetViewportOrg:
    case WmfRecord::SetViewportExt:
        // The viewport is the picture's own box on the target; a file's viewport speaks of
        // a device it was made for, and would move the drawing off the picture.
        break;
    case WmfRecord::OffsetWindowOrg:
        dc.OffsetWindowOrg(ReadPoint(r));
        break;
    default:
        MisroutedRecord("mapping", static_cast<uint32_t>(function));
    }
}

// Colours and modes, and the clip.
void Attributes(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    switch (function) {
    case WmfRecord::SetBkColor:
        dc.SetBkColor(r.U32());
        break;
    case WmfRecord::SetBkMode:
        dc.SetBkMode(r.I16());
        break;
    case WmfRecord::SetTextColor:
        dc.SetTextColor(r.U32());
        break;
    case WmfRecord::SetPolyFillMode:
        dc.SetPolyFillMode(r.I16());
        break;
    case WmfRecord::SetTextAlign:
        dc.SetTextAlign(r.U16());
        break;
    case WmfRecord::SetRop2:
        dc.SetRop2(r.I16());
        break;
    case WmfRecord::IntersectClipRect:
        dc.IntersectClipRect(ReadBox(r));
        break;
    case WmfRecord::ExcludeClipRect:
        dc.ExcludeClipRect(ReadBox(r));
        break;
    case WmfRecord::OffsetClipRgn:
        dc.OffsetClipRgn(ReadPoint(r));
        break;
    case WmfRecord::SelectClipRegion:
        dc.SelectClipRegion(r.U16());
        break;
    case WmfRecord::FillRegion: {
        // FillRegion holds the region's handle and then the brush's, whereas PaintRegion holds
        // only the region.
        const uint16_t region = r.U16();
        dc.FillRegionObject(region, r.U16());
        break;
    }
    case WmfRecord::PaintRegion:
        dc.FillRegionObject(r.U16());
        break;
    default:
        MisroutedRecord("attribute", static_cast<uint32_t>(function));
    }
}

// Objects take the lowest free handle when made.
void Objects(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    switch (function) {
    case WmfRecord::SelectObject:
        dc.SelectObject(r.U16());
        break;
    case WmfRecord::DeleteObject:
        dc.DeleteObject(r.U16());
        break;
    case WmfRecord::CreatePenIndirect:
        // The handle is fetched before the object is stored, so each new object takes the lowest
        // handle still free.
        dc.CreateObject(dc.FreeHandle(), ReadLogPen(r, FieldSize::Bits16));
        break;
    case WmfRecord::CreateBrushIndirect:
        dc.CreateObject(dc.FreeHandle(), ReadLogBrush(r, FieldSize::Bits16));
        break;
    case WmfRecord::CreateFontIndirect:
        dc.CreateObject(dc.FreeHandle(), ReadLogFont(r, FieldSize::Bits16));
        break;
    case WmfRecord::CreateRegion:
        dc.CreateObject(dc.FreeHandle(), RegionObject{ReadRegion(r)});
        break;
    case WmfRecord::DibCreatePatternBrush:
    case WmfRecord::CreatePatternBrush: {
        BrushObject brush;
        if (function == WmfRecord::DibCreatePatternBrush) {
            r.U16(); // style
            r.U16(); // colour usage
            // A DIB pattern brush holds two words and then a DIB that fills the rest of the
            // record.
            brush.Pattern = ReadDib(r);
        } else {
            // Here 18 bytes lie between the Bitmap16 header and its rows. Mono is set only on this
            // path.
            brush.Pattern = ReadBitmap16(r, 18);
            brush.Mono = brush.Pattern.format() == QImage::Format_Mono;
        }
        CreatePatternBrush(dc, dc.FreeHandle(), brush);
        break;
    }
    case WmfRecord::CreatePalette:
        // A palette is stored as a placeholder object, so it still takes a handle and later
        // objects get the same handles the file's author counted on.
        dc.CreateObject(dc.FreeHandle(), OtherObject{});
        break;
    default:
        MisroutedRecord("object", static_cast<uint32_t>(function));
    }
}

void Shapes(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    switch (function) {
    case WmfRecord::MoveTo:
        dc.MoveTo(ReadPoint(r));
        break;
    case WmfRecord::LineTo:
        dc.LineTo(ReadPoint(r));
        break;
    case WmfRecord::Rectangle:
        dc.Rectangle(ReadBox(r));
        break;
    case WmfRecord::Ellipse:
        dc.Ellipse(ReadBox(r));
        break;
    case WmfRecord::RoundRect: {
        const QSizeF corner = ReadExtent(r); // height first, then width
        dc.RoundRect(ReadBox(r), corner);
        break;
    }
    case WmfRecord::Arc:
    case WmfRecord::Chord:
    case WmfRecord::Pie: {
        // In last-first order the end point comes before the start point, and the box comes last.
        const QPointF end = ReadPoint(r), start = ReadPoint(r);
        const QRectF box = ReadBox(r);
        const auto kind = function == WmfRecord::Arc     ? DeviceContext::ArcKind::Arc
                          : function == WmfRecord::Chord ? DeviceContext::ArcKind::Chord
                                                         : DeviceContext::ArcKind::Pie;
        dc.Arc(kind, box, start, end);
        break;
    }
    case WmfRecord::Polygon:
    case WmfRecord::Polyline: {
        // The count is read as signed and then cast. Example: -1 becomes 65535 points, the record
        // runs out, and RecordTooShort skips it.
        const QPolygonF points = ReadPoints(r, static_cast<uint16_t>(r.I16()));
        if (function == WmfRecord::Polygon)
            dc.Polygon(points);
        else
            dc.Polyline(points);
        break;
    }
    case WmfRecord::PolyPolygon: {
        // All the counts come first, and then each polygon's points in turn.
        const size_t polygons = r.U16();
        std::vector<size_t> counts;
        for (size_t i = 0; i < polygons; ++i)
            counts.push_back(r.U16());
        std::vector<QPolygonF> shapes;
        for (size_t count : counts)
            shapes.push_back(ReadPoints(r, count));
        dc.PolyPolygon(shapes);
        break;
    }
    default:
        MisroutedRecord("shape", static_cast<uint32_t>(function));
    }
}

void Text(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    if (function == WmfRecord::TextOut) {
        const size_t count = static_cast<uint16_t>(r.I16());
        const QString text = ReadText(r, count);
        // In TextOut the point follows the text, while ExtTextOut begins with it.
        const QPointF p = ReadPoint(r);
        dc.TextOut(p.x(), p.y(), text);
        return;
    }
    if (function != WmfRecord::ExtTextOut)
        MisroutedRecord("text", static_cast<uint32_t>(function));
    const QPointF p = ReadPoint(r);
    const size_t count = static_cast<uint16_t>(r.I16());
    const uint16_t options = r.U16();
    QRectF rect;
    // The box is present if either option is set, but only EtoOpaque hands it to TextOut as a
    // background to fill.
    const bool hasRect = options & (EtoOpaque | EtoClipped);
    if (hasRect) {
        // The one box stored first-to-last, as a RECT structure.
        const double left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
        rect = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    const QString text = ReadText(r, count);
    std::vector<double> dx;
    // Advances are read only if count 16-bit values remain. Example: count 3 needs 6 bytes.
    // Otherwise dx stays empty and TextOut measures the text with the font's metrics.
    if (r.Size() - r.Position() >= 2 * count)
        for (size_t i = 0; i < count; ++i)
            dx.push_back(r.I16());
    dc.TextOut(p.x(), p.y(), text, dx, hasRect && (options & EtoOpaque) ? &rect : nullptr);
}

void Play(DeviceContext& dc, const Record& record) {
    // The reader spans only this record's parameters, so an overrun throws RecordTooShort instead
    // of reading the next record.
    RecordReader r(record.Params, record.ParamSize);
    // Any function not listed below matches no case and is ignored.
    const auto function = static_cast<WmfRecord>(record.Function);
    switch (function) {
    case WmfRecord::SaveDC:
    case WmfRecord::RestoreDC:
    case WmfRecord::SetMapMode:
    case WmfRecord::SetWindowOrg:
    case WmfRecord::SetWindowExt:
    case WmfRecord::SetViewportOrg:
    case WmfRecord::SetViewportExt:
    case WmfRecord::OffsetWindowOrg:
        Mapping(dc, r, function);
        break;
    case WmfRecord::SetBkMode:
    case WmfRecord::SetRop2:
    case WmfRecord::SetPolyFillMode:
    case WmfRecord::SetTextAlign:
    case WmfRecord::SetBkColor:
    case WmfRecord::SetTextColor:
    case WmfRecord::SelectClipRegion:
    case WmfRecord::OffsetClipRgn:
    case WmfRecord::ExcludeClipRect:
    case WmfRecord::IntersectClipRect:
    case WmfRecord::PaintRegion:
    case WmfRecord::FillRegion:
        Attributes(dc, r, function);
        break;
    case WmfRecord::CreatePalette:
    case WmfRecord::SelectObject:
    case WmfRecord::DibCreatePatternBrush:
    case WmfRecord::DeleteObject:
    case WmfRecord::CreatePatternBrush:
    case WmfRecord::CreatePenIndirect:
    case WmfRecord::CreateFontIndirect:
    case WmfRecord::CreateBrushIndirect:
    case WmfRecord::CreateRegion:
        Objects(dc, r, function);
        break;
    case WmfRecord::LineTo:
    case WmfRecord::MoveTo:
    case WmfRecord::Polygon:
    case WmfRecord::Polyline:
    case WmfRecord::Ellipse:
    case WmfRecord::Rectangle:
    case WmfRecord::PolyPolygon:
    case WmfRecord::RoundRect:
    case WmfRecord::Arc:
    case WmfRecord::Pie:
    case WmfRecord::Chord:
        Shapes(dc, r, function);
        break;
    case WmfRecord::TextOut:
    case WmfRecord::ExtTextOut:
        Text(dc, r, function);
        break;
    case WmfRecord::PatBlt:
    case WmfRecord::BitBlt:
    case WmfRecord::DibBitBlt:
    case WmfRecord::StretchBlt:
    case WmfRecord::DibStretchBlt:
    case WmfRecord::StretchDib:
        Bitmaps(dc, r, function);
        break;
    case WmfRecord::Eof:
        break;
    }
}

} // namespace
} // namespace wmf

// The band holds picture rows from `top` down, so the translation by -top places them. The DC is
// given 96/25.4 pixels per millimetre and a pointer to paintLeft.
void PlayWmf(const ByteArray& data, const MetafileInfo& info, QImage& band, int top,
             int64_t& paintLeft) {
    QPainter painter(&band);
    DeviceContext dc(painter, QTransform::fromTranslate(0, -top), QSizeF(96 / 25.4, 96 / 25.4), {},
                     &paintLeft);
    // The records' window is mapped onto the whole picture.
    dc.SetMapMode(MmAnisotropic);
    // The window is the reference box and the viewport is the picture in pixels, scaled on each
    // axis separately. Example: a 1000x500 box on a 200x100 picture makes each unit 0.2 pixels.
    // Mapping ignores the file's own viewport records, so this viewport stays.
    dc.SetWindowOrg(info.ReferenceBox.topLeft());
    dc.SetWindowExt(info.ReferenceBox.size());
    dc.SetViewportOrg({0, 0});
    dc.SetViewportExt(info.Size);
    // Each record is played in its own try block, so RecordTooShort skips only that record. State
    // changes it made before throwing remain, and any other exception ends the playback.
    wmf::ForEachRecord(data, info.FirstRecord, [&](const wmf::Record& record) {
        try {
            wmf::Play(dc, record);
        } catch (const RecordTooShort&) {
        }
    });
}

} // namespace metafile
