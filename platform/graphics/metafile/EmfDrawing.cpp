// EMF records that draw: lines, curves and shapes, paths, filled regions, text, gradients and
// bitmaps.

#include "Cp1252.h"
#include "EmfRecords.h"

namespace metafile::emf {

namespace {

constexpr uint32_t EtoNoRect = 0x0100, EtoSmallChars = 0x0200;
constexpr uint32_t GradientRectV = 1, GradientTriangle = 2;

void DrawBitmap(DeviceContext& dc, const QImage& image, const QRectF& target, double xSrc,
                double ySrc, double cxSrc, double cySrc, uint32_t rop) {
    dc.Blit(target, image, DibSourceRect(image, xSrc, ySrc, cxSrc, cySrc), rop);
}

// Offsets count from the record's start, not from the reader's position. The check tests the
// offset first so that Size - offset cannot wrap. For example, with Size 100, offset 90 and 6 wide
// characters, 12 bytes are needed but 10 remain, so it throws. Wide text is taken as UTF-16 units
// one by one; byte text goes through Cp1252 to UTF-8 before becoming a QString.
QString ReadString(const Record& record, size_t offset, uint32_t count, bool wide) {
    const size_t bytes = static_cast<size_t>(count) * (wide ? 2 : 1);
    if (offset > record.Size || bytes > record.Size - offset)
        throw RecordTooShort();
    QString text;
    const uint8_t* p = record.Data + offset;
    if (wide)
        for (uint32_t i = 0; i < count; ++i)
            text += QChar(static_cast<char16_t>(ReadU16(p + 2 * i)));
    else
        text = QString::fromStdString(
            Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(p), count)));
    return text;
}

QColor VertexColour(RecordReader& r) {
    // Each channel is 16 bits, of which only the high byte is kept: 0xFF00 gives 255 and 0x8000
    // gives 128. Declarators in one declaration are initialised in order, so red, green and blue
    // are read in that order.
    const int red = r.U16() >> 8, green = r.U16() >> 8, blue = r.U16() >> 8;
    // The fourth value is read only to move the reader to the next vertex.
    r.U16();
    return QColor(red, green, blue);
}

} // namespace

// Lines, curves and closed shapes; inside a path they add to it.
void Shapes(DeviceContext& dc, RecordReader& r, EmfRecord type) {
    switch (type) {
    case EmfRecord::PolyBezier:
    case EmfRecord::Polygon:
    case EmfRecord::Polyline:
    case EmfRecord::PolyBezierTo:
    case EmfRecord::PolylineTo:
    case EmfRecord::PolyBezier16:
    case EmfRecord::Polygon16:
    case EmfRecord::Polyline16:
    case EmfRecord::PolyBezierTo16:
    case EmfRecord::PolylineTo16: {
        // The bounding box is read only to pass it; the drawing uses the points alone.
        ReadBox(r);
        const uint32_t count = r.U32();
        const QPolygonF points = ReadPoints(r, count, IsSmall(type));
        // Both PolyBezierTo forms are the only cases left by the tests below, so they take the
        // final else.
        if (type == EmfRecord::Polygon || type == EmfRecord::Polygon16)
            dc.Polygon(points);
        else if (type == EmfRecord::Polyline || type == EmfRecord::Polyline16)
            dc.Polyline(points);
        else if (type == EmfRecord::PolylineTo || type == EmfRecord::PolylineTo16)
            dc.PolylineTo(points);
        else if (type == EmfRecord::PolyBezier || type == EmfRecord::PolyBezier16)
            dc.PolyBezier(points);
        else
            dc.PolyBezierTo(points);
        break;
    }
    case EmfRecord::PolyPolyline:
    case EmfRecord::PolyPolygon:
    case EmfRecord::PolyPolyline16:
    case EmfRecord::PolyPolygon16: {
        ReadBox(r);
        // The total point count that follows is skipped. All the per-shape counts come before any
        // points, so they are gathered first.
        const uint32_t polygons = r.U32();
        r.U32();
        std::vector<uint32_t> counts;
        for (uint32_t i = 0; i < polygons; ++i)
            counts.push_back(r.U32());
        std::vector<QPolygonF> shapes;
        for (uint32_t count : counts)
            shapes.push_back(ReadPoints(r, count, IsSmall(type)));
        if (type == EmfRecord::PolyPolygon || type == EmfRecord::PolyPolygon16) {
            dc.PolyPolygon(shapes);
            break;
        }
        // Each polyline is drawn on its own, not joined to the next.
        for (const QPolygonF& shape : shapes)
            dc.Polyline(shape);
        break;
    }
    case EmfRecord::MoveToEx:
        dc.MoveTo(ReadPoint(r));
        break;
    case EmfRecord::LineTo:
        dc.LineTo(ReadPoint(r));
        break;
    case EmfRecord::Ellipse:
        dc.Ellipse(ReadBox(r));
        break;
    case EmfRecord::Rectangle:
        dc.Rectangle(ReadBox(r));
        break;
    case EmfRecord::RoundRect: {
        const QRectF box = ReadBox(r);
        // The corner extent follows the box in the record.
        dc.RoundRect(box, ReadExtent(r));
        break;
    }
    case EmfRecord::Arc:
    case EmfRecord::Chord:
    case EmfRecord::Pie: {
        const QRectF box = ReadBox(r);
        const QPointF start = ReadPoint(r), end = ReadPoint(r);
        // Pie is the fallback because the case admits only these three types.
        const auto kind = type == EmfRecord::Arc     ? DeviceContext::ArcKind::Arc
                          : type == EmfRecord::Chord ? DeviceContext::ArcKind::Chord
                                                     : DeviceContext::ArcKind::Pie;
        dc.Arc(kind, box, start, end);
        break;
    }
    case EmfRecord::ArcTo: {
        const QRectF box = ReadBox(r);
        const QPointF start = ReadPoint(r), end = ReadPoint(r);
        dc.ArcTo(box, start, end);
        break;
    }
    default:
        MisroutedRecord("shape", static_cast<uint32_t>(type));
    }
}

// Regions filled with a brush of their own or the current one.
void Regions(DeviceContext& dc, RecordReader& r, EmfRecord type) {
    if (type != EmfRecord::FillRgn && type != EmfRecord::PaintRgn)
        MisroutedRecord("region", static_cast<uint32_t>(type));
    ReadBox(r);
    // The region data's byte count is passed to ReadRegion. For FillRgn the brush index sits
    // between this count and the data, so it must be read before the region.
    const uint32_t size = r.U32();
    if (type == EmfRecord::FillRgn) {
        const uint32_t brush = r.U32();
        dc.FillRegion(ReadRegion(r, size), brush);
    } else {
        dc.FillRegion(ReadRegion(r, size));
    }
}

// None of these records is read past its type.
void Paths(DeviceContext& dc, EmfRecord type) {
    switch (type) {
    case EmfRecord::BeginPath:
        dc.BeginPath();
        break;
    case EmfRecord::EndPath:
        dc.EndPath();
        break;
    case EmfRecord::CloseFigure:
        dc.CloseFigure();
        break;
    case EmfRecord::FillPath:
        dc.FillPath();
        break;
    case EmfRecord::StrokeAndFillPath:
        dc.StrokeAndFillPath();
        break;
    case EmfRecord::StrokePath:
        dc.StrokePath();
        break;
    case EmfRecord::AbortPath:
        dc.AbortPath();
        break;
    default:
        MisroutedRecord("path", static_cast<uint32_t>(type));
    }
}

void Text(DeviceContext& dc, const Record& record, RecordReader& r, bool wide) {
    ReadBox(r);
    // These three values are read only to move past them.
    r.U32();
    r.F32();
    r.F32();
    const double x = r.I32(), y = r.I32();
    const uint32_t count = r.U32();
    const uint32_t offString = r.U32();
    const uint32_t options = r.U32();
    const QRectF rect = ReadBox(r);
    const uint32_t offDx = r.U32();
    const QString text = ReadString(record, offString, count, wide);
    std::vector<double> dx;
    // An offset of zero means the record has no advances. The room is divided rather than count
    // multiplied, so nothing overflows. For example, Size 200 and offDx 160 leave 40 bytes, room
    // for 10 advances; with 11 the text is drawn without advances instead of failing.
    if (offDx != 0 && offDx <= record.Size && count <= (record.Size - offDx) / 4) {
        RecordReader advances(record.Data + offDx, record.Size - offDx);
        for (uint32_t i = 0; i < count; ++i)
            dx.push_back(advances.I32());
    }
    // The box is passed only when the options ask for an opaque background.
    dc.TextOut(x, y, text, dx, (options & EtoOpaque) ? &rect : nullptr);
}

// Text without advances; the clip box is left out when EtoNoRect is set, and the
// characters are bytes when EtoSmallChars is.
void SmallText(DeviceContext& dc, const Record& record, RecordReader& r) {
    const QPointF p = ReadPoint(r);
    const uint32_t count = r.U32();
    const uint32_t options = r.U32();
    // Read only to move past them.
    r.U32();
    r.F32();
    r.F32();
    QRectF rect;
    if (!(options & EtoNoRect))
        rect = ReadBox(r);
    // The characters start right where the reader stands, so their place depends on whether the
    // box was present.
    const QString text = ReadString(record, r.Position(), count, !(options & EtoSmallChars));
    dc.TextOut(p.x(), p.y(), text, {},
               !(options & EtoNoRect) && (options & EtoOpaque) ? &rect : nullptr);
}

// Rectangles shaded from one corner's colour to the other's, across or down, or triangles
// shaded between their corners' colours.
void Gradient(DeviceContext& dc, RecordReader& r) {
    ReadBox(r);
    const uint32_t vertices = r.U32(), shapes = r.U32(), mode = r.U32();
    // A vertex count too large for the record fails before the vector grows. For example, a size
    // of 160 allows at most 10 vertices.
    if (vertices > r.Size() / 16)
        throw RecordTooShort();
    std::vector<std::pair<QPointF, QColor>> corners;
    for (uint32_t i = 0; i < vertices; ++i) {
        const QPointF p = ReadPoint(r);
        corners.emplace_back(p, VertexColour(r));
    }
    // Indices come from the record. One past the vertices read fails the same way as short data.
    const auto corner = [&](uint32_t index) {
        if (index >= corners.size())
            throw RecordTooShort();
        return corners[index];
    };
    for (uint32_t i = 0; i < shapes; ++i) {
        // A triangle takes three vertex indices per shape, a rectangle two.
        if (mode == GradientTriangle) {
            const auto a = corner(r.U32()), b = corner(r.U32()), c = corner(r.U32());
            dc.ShadeTriangle({a.first, b.first, c.first}, {a.second, b.second, c.second});
            continue;
        }
        const auto from = corner(r.U32()), to = corner(r.U32());
        // Normalising lets the corners come in any order, while the gradient still runs from the
        // first corner's colour to the second's. For example, from (10,20) to (0,0) gives the box
        // (0,0,10,20), and with the vertical mode the line runs from (10,20) to (10,0), so the
        // first colour is at the bottom.
        const QRectF box = QRectF(from.first, to.first).normalized();
        // Only GradientRectV shades down by keeping x fixed. Any other mode that is not a triangle
        // shades across, keeping y fixed.
        QLinearGradient gradient(from.first, mode == GradientRectV
                                                 ? QPointF(from.first.x(), to.first.y())
                                                 : QPointF(to.first.x(), from.first.y()));
        gradient.setColorAt(0, from.second);
        gradient.setColorAt(1, to.second);
        QPainterPath path;
        path.addRect(box);
        dc.FillWith(path, gradient);
    }
}

// Blits and device-independent bitmaps.
void Bitmaps(DeviceContext& dc, const Record& record, RecordReader& r, EmfRecord type) {
    ReadBox(r);
    switch (type) {
    case EmfRecord::BitBlt:
    case EmfRecord::StretchBlt: {
        // After the source origin, 24 bytes and two 32-bit values are skipped to reach the
        // bitmap's place.
        const double xDest = r.I32(), yDest = r.I32(), cxDest = r.I32(), cyDest = r.I32();
        const uint32_t rop = r.U32();
        const double xSrc = r.I32(), ySrc = r.I32();
        r.Bytes(24);
        r.U32();
        r.U32();
        const BitmapPlace bitmap = ReadBitmapPlace(r);
        // BitBlt carries no source size, so the source is the destination's size and nothing is
        // scaled. StretchBlt's size follows the bitmap's place.
        double cxSrc = cxDest, cySrc = cyDest;
        if (type == EmfRecord::StretchBlt) {
            cxSrc = r.I32();
            cySrc = r.I32();
        }
        DrawBitmap(dc, RecordBitmap(record, bitmap), QRectF(xDest, yDest, cxDest, cyDest), xSrc,
                   ySrc, cxSrc, cySrc, rop);
        break;
    }
    case EmfRecord::StretchDIBits: {
        // The field order here differs from the blits: the source size comes before the bitmap's
        // place, and the destination size comes last.
        const double xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32();
        const double cxSrc = r.I32(), cySrc = r.I32();
        const BitmapPlace bitmap = ReadBitmapPlace(r);
        r.U32();
        const uint32_t rop = r.U32();
        const double cxDest = r.I32(), cyDest = r.I32();
        DrawBitmap(dc, RecordBitmap(record, bitmap), QRectF(xDest, yDest, cxDest, cyDest), xSrc,
                   ySrc, cxSrc, cySrc, rop);
        break;
    }
    case EmfRecord::SetDIBitsToDevice: {
        const double xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32();
        const double cxSrc = r.I32(), cySrc = r.I32();
        const BitmapPlace bitmap = ReadBitmapPlace(r);
        // The target takes the source's size, so nothing is scaled. The raster operation is always
        // SrcCopy because none is read from this record.
        DrawBitmap(dc, RecordBitmap(record, bitmap), QRectF(xDest, yDest, cxSrc, cySrc), xSrc, ySrc,
                   cxSrc, cySrc, SrcCopy);
        break;
    }
    default:
        MisroutedRecord("bitmap", static_cast<uint32_t>(type));
    }
}

} // namespace metafile::emf
