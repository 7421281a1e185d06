// Enhanced metafiles (EMF): a header record with the " EMF" signature, then records of 32-bit
// fields, in the logical units of a reference device.

#include "Cp1252.h"
#include "Exception.h"
#include "Limits.h"
#include "LittleEndian.h"
#include "MetafileDc.h"
#include "MetafilePlayers.h"
#include "MetafileRecords.h"
#include "RecordTypes.h"
#include "SysUtils.h"

namespace metafile {

namespace {

constexpr uint32_t Signature = 0x464D4520;
constexpr uint32_t BsSolid = 0, BsNull = 1, BsHatched = 2;
constexpr int PsNull = 5;
constexpr uint32_t EtoOpaque = 0x0002, EtoNoRect = 0x0100, EtoSmallChars = 0x0200;
constexpr uint32_t GradientRectV = 1, GradientTriangle = 2;

uint32_t U32(const ByteArray& d, size_t at) {
    return ReadU32(d.data() + at);
}
int32_t I32(const ByteArray& d, size_t at) {
    return ReadI32(d.data() + at);
}

struct Record {
    uint32_t Type;
    const uint8_t* Data; // the whole record, its type and size included
    size_t Size;
};

template <class Visit> void ForEachRecord(const ByteArray& data, Visit visit) {
    size_t at = 0;
    while (data.size() - at >= 8) {
        const uint32_t type = U32(data, at);
        const uint32_t size = U32(data, at + 4);
        if (size < 8 || size % 4 != 0 || size > data.size() - at)
            MetafileInvalid();
        visit(Record{type, data.data() + at, size});
        if (type == static_cast<uint32_t>(EmfRecord::Eof))
            return;
        at += size;
    }
}

QRectF ReadBox(RecordReader& r) {
    const double left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPolygonF ReadPoints(RecordReader& r, size_t count, bool small) {
    QPolygonF points;
    for (size_t i = 0; i < count; ++i) {
        const double x = small ? r.I16() : r.I32();
        const double y = small ? r.I16() : r.I32();
        points << QPointF(x, y);
    }
    return points;
}

QTransform ReadXform(RecordReader& r) {
    const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32();
    const double dx = r.F32(), dy = r.F32();
    if (!std::isfinite(m11 + m12 + m21 + m22 + dx + dy))
        return QTransform();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// A bitmap that a record holds at offsets from its own start.
QImage RecordBitmap(const Record& record, uint32_t offInfo, uint32_t infoSize, uint32_t offBits,
                    uint32_t bitsSize) {
    if (infoSize == 0 || offInfo > record.Size || infoSize > record.Size - offInfo ||
        offBits > record.Size || bitsSize > record.Size - offBits)
        return {};
    return ReadRecordDib(record.Data + offInfo, infoSize, record.Data + offBits, bitsSize);
}

void DrawBitmap(DeviceContext& dc, const QImage& image, const QRectF& target, double xSrc,
                double ySrc, double cxSrc, double cySrc, uint32_t rop) {
    // Source rows count from the bottom of a bottom-up DIB; ours come out top-down.
    const QRectF source =
        image.isNull() ? QRectF() : QRectF(xSrc, image.height() - ySrc - cySrc, cxSrc, cySrc);
    dc.Blit(target, image, source, rop);
}

// Region data: a 32-byte header with the count of rectangles, then the rectangles.
std::vector<QRectF> ReadRegion(RecordReader& r, uint32_t size) {
    const size_t end = r.Position() + size;
    r.U32();
    r.U32();
    const uint32_t count = r.U32();
    r.Bytes(20);
    std::vector<QRectF> rects;
    for (uint32_t i = 0; i < count && r.Position() + 16 <= end; ++i)
        rects.push_back(ReadBox(r));
    return rects;
}

QPointF ReadPoint(RecordReader& r) {
    const double x = r.I32();
    return {x, static_cast<double>(r.I32())};
}

QSizeF ReadExtent(RecordReader& r) {
    const double x = r.I32();
    return {x, static_cast<double>(r.I32())};
}

bool IsSmall(EmfRecord type) {
    return static_cast<uint32_t>(type) >= static_cast<uint32_t>(EmfRecord::PolyBezier16);
}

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
        ReadBox(r);
        const uint32_t count = r.U32();
        const QPolygonF points = ReadPoints(r, count, IsSmall(type));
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
        dc.RoundRect(box, ReadExtent(r));
        break;
    }
    case EmfRecord::Arc:
    case EmfRecord::Chord:
    case EmfRecord::Pie: {
        const QRectF box = ReadBox(r);
        const QPointF start = ReadPoint(r), end = ReadPoint(r);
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
        break;
    }
}

// The mapping from logical units to the reference device, and saving the whole state.
void Mapping(DeviceContext& dc, RecordReader& r, EmfRecord type) {
    switch (type) {
    case EmfRecord::SetWindowExtEx:
        dc.SetWindowExt(ReadExtent(r));
        break;
    case EmfRecord::SetWindowOrgEx:
        dc.SetWindowOrg(ReadPoint(r));
        break;
    case EmfRecord::SetViewportExtEx:
        dc.SetViewportExt(ReadExtent(r));
        break;
    case EmfRecord::SetViewportOrgEx:
        dc.SetViewportOrg(ReadPoint(r));
        break;
    case EmfRecord::SetMapMode:
        dc.SetMapMode(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SaveDC:
        dc.SaveDC();
        break;
    case EmfRecord::RestoreDC:
        dc.RestoreDC(r.I32());
        break;
    case EmfRecord::SetWorldTransform:
        dc.SetWorldTransform(ReadXform(r));
        break;
    case EmfRecord::ModifyWorldTransform: {
        const QTransform transform = ReadXform(r);
        dc.ModifyWorldTransform(transform, static_cast<int>(r.U32()));
        break;
    }
    default:
        break;
    }
}

// Colours and modes, and the clip.
void Attributes(DeviceContext& dc, RecordReader& r, EmfRecord type) {
    switch (type) {
    case EmfRecord::SetBkMode:
        dc.SetBkMode(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SetPolyFillMode:
        dc.SetPolyFillMode(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SetTextAlign:
        dc.SetTextAlign(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SetTextColor:
        dc.SetTextColor(r.U32());
        break;
    case EmfRecord::SetBkColor:
        dc.SetBkColor(r.U32());
        break;
    case EmfRecord::SetRop2:
        dc.SetRop2(static_cast<int>(r.U32()));
        break;
    case EmfRecord::IntersectClipRect:
        dc.IntersectClipRect(ReadBox(r));
        break;
    case EmfRecord::ExcludeClipRect:
        dc.ExcludeClipRect(ReadBox(r));
        break;
    case EmfRecord::OffsetClipRgn:
        dc.OffsetClipRgn(ReadPoint(r));
        break;
    case EmfRecord::ExtSelectClipRgn: {
        const uint32_t size = r.U32();
        const int mode = static_cast<int>(r.U32());
        if (size < 32)
            dc.ExtSelectClipRgn(std::nullopt, mode);
        else
            dc.ExtSelectClipRgn(ReadRegion(r, size), mode);
        break;
    }
    case EmfRecord::SelectClipPath:
        dc.SelectClipPath(static_cast<int>(r.U32()));
        break;
    default:
        break;
    }
}

// Regions filled with a brush of their own or the current one.
void Regions(DeviceContext& dc, RecordReader& r, EmfRecord type) {
    ReadBox(r);
    const uint32_t size = r.U32();
    if (type == EmfRecord::FillRgn) {
        const uint32_t brush = r.U32();
        dc.FillRegion(ReadRegion(r, size), brush);
    } else {
        dc.FillRegion(ReadRegion(r, size));
    }
}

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
        break;
    }
}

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

void Text(DeviceContext& dc, const Record& record, RecordReader& r, bool wide) {
    ReadBox(r);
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
    if (offDx != 0 && offDx <= record.Size && count <= (record.Size - offDx) / 4) {
        RecordReader advances(record.Data + offDx, record.Size - offDx);
        for (uint32_t i = 0; i < count; ++i)
            dx.push_back(advances.I32());
    }
    dc.TextOut(x, y, text, dx, (options & EtoOpaque) ? &rect : nullptr);
}

// Text without advances; the clip box is left out when ETO_NO_RECT is set, and the
// characters are bytes when ETO_SMALL_CHARS is.
void SmallText(DeviceContext& dc, const Record& record, RecordReader& r) {
    const QPointF p = ReadPoint(r);
    const uint32_t count = r.U32();
    const uint32_t options = r.U32();
    r.U32();
    r.F32();
    r.F32();
    QRectF rect;
    if (!(options & EtoNoRect))
        rect = ReadBox(r);
    const QString text = ReadString(record, r.Position(), count, !(options & EtoSmallChars));
    dc.TextOut(p.x(), p.y(), text, {},
               !(options & EtoNoRect) && (options & EtoOpaque) ? &rect : nullptr);
}

QColor VertexColour(RecordReader& r) {
    const int red = r.U16() >> 8, green = r.U16() >> 8, blue = r.U16() >> 8;
    r.U16();
    return QColor(red, green, blue);
}

// Rectangles shaded from one corner's colour to the other's, across or down, or triangles
// shaded between their corners' colours.
void Gradient(DeviceContext& dc, RecordReader& r) {
    ReadBox(r);
    const uint32_t vertices = r.U32(), shapes = r.U32(), mode = r.U32();
    if (vertices > r.Size() / 16)
        throw RecordTooShort();
    std::vector<std::pair<QPointF, QColor>> corners;
    for (uint32_t i = 0; i < vertices; ++i) {
        const QPointF p = ReadPoint(r);
        corners.emplace_back(p, VertexColour(r));
    }
    const auto corner = [&](uint32_t index) {
        if (index >= corners.size())
            throw RecordTooShort();
        return corners[index];
    };
    for (uint32_t i = 0; i < shapes; ++i) {
        if (mode == GradientTriangle) {
            const auto a = corner(r.U32()), b = corner(r.U32()), c = corner(r.U32());
            dc.ShadeTriangle({a.first, b.first, c.first}, {a.second, b.second, c.second});
            continue;
        }
        const auto from = corner(r.U32()), to = corner(r.U32());
        const QRectF box = QRectF(from.first, to.first).normalized();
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
        const double xDest = r.I32(), yDest = r.I32(), cxDest = r.I32(), cyDest = r.I32();
        const uint32_t rop = r.U32();
        const double xSrc = r.I32(), ySrc = r.I32();
        r.Bytes(24);
        r.U32();
        r.U32();
        const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
        double cxSrc = cxDest, cySrc = cyDest;
        if (type == EmfRecord::StretchBlt) {
            cxSrc = r.I32();
            cySrc = r.I32();
        }
        DrawBitmap(dc, RecordBitmap(record, offInfo, infoSize, offBits, bitsSize),
                   QRectF(xDest, yDest, cxDest, cyDest), xSrc, ySrc, cxSrc, cySrc, rop);
        break;
    }
    case EmfRecord::StretchDIBits: {
        const double xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32();
        const double cxSrc = r.I32(), cySrc = r.I32();
        const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
        r.U32();
        const uint32_t rop = r.U32();
        const double cxDest = r.I32(), cyDest = r.I32();
        DrawBitmap(dc, RecordBitmap(record, offInfo, infoSize, offBits, bitsSize),
                   QRectF(xDest, yDest, cxDest, cyDest), xSrc, ySrc, cxSrc, cySrc, rop);
        break;
    }
    case EmfRecord::SetDIBitsToDevice: {
        const double xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32();
        const double cxSrc = r.I32(), cySrc = r.I32();
        const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
        DrawBitmap(dc, RecordBitmap(record, offInfo, infoSize, offBits, bitsSize),
                   QRectF(xDest, yDest, cxSrc, cySrc), xSrc, ySrc, cxSrc, cySrc, SrcCopy);
        break;
    }
    default:
        break;
    }
}

void Play(DeviceContext& dc, const Record& record) {
    RecordReader r(record.Data, record.Size);
    r.Seek(8);
    const auto type = static_cast<EmfRecord>(record.Type);
    switch (type) {
    case EmfRecord::PolyBezier:
    case EmfRecord::Polygon:
    case EmfRecord::Polyline:
    case EmfRecord::PolyBezierTo:
    case EmfRecord::PolylineTo:
    case EmfRecord::PolyPolyline:
    case EmfRecord::PolyPolygon:
    case EmfRecord::MoveToEx:
    case EmfRecord::LineTo:
    case EmfRecord::Ellipse:
    case EmfRecord::Rectangle:
    case EmfRecord::RoundRect:
    case EmfRecord::Arc:
    case EmfRecord::Chord:
    case EmfRecord::Pie:
    case EmfRecord::PolyBezier16:
    case EmfRecord::Polygon16:
    case EmfRecord::Polyline16:
    case EmfRecord::PolyBezierTo16:
    case EmfRecord::PolylineTo16:
    case EmfRecord::PolyPolyline16:
    case EmfRecord::PolyPolygon16:
    case EmfRecord::ArcTo:
        Shapes(dc, r, type);
        break;
    case EmfRecord::SetWindowExtEx:
    case EmfRecord::SetWindowOrgEx:
    case EmfRecord::SetViewportExtEx:
    case EmfRecord::SetViewportOrgEx:
    case EmfRecord::SetMapMode:
    case EmfRecord::SaveDC:
    case EmfRecord::RestoreDC:
    case EmfRecord::SetWorldTransform:
    case EmfRecord::ModifyWorldTransform:
        Mapping(dc, r, type);
        break;
    case EmfRecord::SetBkMode:
    case EmfRecord::SetPolyFillMode:
    case EmfRecord::SetRop2:
    case EmfRecord::SetTextAlign:
    case EmfRecord::SetTextColor:
    case EmfRecord::SetBkColor:
    case EmfRecord::OffsetClipRgn:
    case EmfRecord::ExcludeClipRect:
    case EmfRecord::IntersectClipRect:
    case EmfRecord::ExtSelectClipRgn:
        Attributes(dc, r, type);
        break;
    case EmfRecord::SelectObject:
    case EmfRecord::CreatePen:
    case EmfRecord::CreateBrushIndirect:
    case EmfRecord::DeleteObject:
    case EmfRecord::CreatePalette:
    case EmfRecord::CreateMonoBrush:
    case EmfRecord::CreateDibPatternBrushPt:
    case EmfRecord::ExtCreatePen:
    case EmfRecord::ExtCreateFontIndirectW:
        Objects(dc, record, r, type);
        break;
    case EmfRecord::BeginPath:
    case EmfRecord::EndPath:
    case EmfRecord::CloseFigure:
    case EmfRecord::FillPath:
    case EmfRecord::StrokeAndFillPath:
    case EmfRecord::StrokePath:
    case EmfRecord::AbortPath:
        Paths(dc, type);
        break;
    case EmfRecord::ExtTextOutA:
    case EmfRecord::ExtTextOutW:
        Text(dc, record, r, type == EmfRecord::ExtTextOutW);
        break;
    case EmfRecord::BitBlt:
    case EmfRecord::StretchBlt:
    case EmfRecord::SetDIBitsToDevice:
    case EmfRecord::StretchDIBits:
        Bitmaps(dc, record, r, type);
        break;
    case EmfRecord::SmallTextOut:
        SmallText(dc, record, r);
        break;
    case EmfRecord::FillRgn:
    case EmfRecord::PaintRgn:
        Regions(dc, r, type);
        break;
    case EmfRecord::GradientFill:
        Gradient(dc, r);
        break;
    case EmfRecord::SelectClipPath:
        Attributes(dc, r, type);
        break;
    case EmfRecord::Header:
    case EmfRecord::Eof:
        break;
    }
}

} // namespace

MetafileInfo ReadEmfStructure(const ByteArray& data) {
    if (data.size() < 88 || U32(data, 0) != static_cast<uint32_t>(EmfRecord::Header) ||
        U32(data, 40) != Signature)
        MetafileInvalid();
    const uint32_t headerSize = U32(data, 4);
    if (headerSize < 88 || headerSize > data.size())
        MetafileInvalid();
    ForEachRecord(data, [](const Record&) {});

    MetafileInfo info;
    info.Enhanced = true;
    const QRectF bounds(QPointF(I32(data, 8), I32(data, 12)),
                        QPointF(I32(data, 16), I32(data, 20)));
    const QRectF frame(QPointF(I32(data, 24), I32(data, 28)),
                       QPointF(I32(data, 32), I32(data, 36)));
    const double devicePixelsX = I32(data, 72), devicePixelsY = I32(data, 76);
    const double deviceMmX = I32(data, 80), deviceMmY = I32(data, 84);
    // Reference-device pixels per 0.01 mm; a header without a device is taken at 96 per inch.
    const double perX =
        devicePixelsX > 0 && deviceMmX > 0 ? devicePixelsX / (deviceMmX * 100) : 96.0 / 2540;
    const double perY =
        devicePixelsY > 0 && deviceMmY > 0 ? devicePixelsY / (deviceMmY * 100) : 96.0 / 2540;
    info.PixelsPerMm = QSizeF(perX * 100, perY * 100);
    if (frame.width() > 0 && frame.height() > 0) {
        info.Size = QSize(static_cast<int>(std::lround(std::min(frame.width() * 96 / 2540, 1e9))),
                          static_cast<int>(std::lround(std::min(frame.height() * 96 / 2540, 1e9))));
        info.ReferenceBox = QRectF(frame.left() * perX, frame.top() * perY, frame.width() * perX,
                                   frame.height() * perY);
    } else {
        const QRectF box = bounds.normalized().adjusted(0, 0, 1, 1);
        info.Size = QSize(static_cast<int>(std::min(box.width(), 1e9)),
                          static_cast<int>(std::min(box.height(), 1e9)));
        info.ReferenceBox = box;
    }
    if (!PictureSizeAllowed(info.Size.width(), info.Size.height()))
        PictureTooLarge("Metafile", info.Size.width(), info.Size.height());
    return info;
}

void PlayEmf(const ByteArray& data, const MetafileInfo& info, QImage& band, int top) {
    if (info.ReferenceBox.isEmpty())
        return;
    QPainter painter(&band);
    const QRectF& box = info.ReferenceBox;
    const QTransform base =
        QTransform::fromTranslate(-box.left(), -box.top()) *
        QTransform::fromScale(info.Size.width() / box.width(), info.Size.height() / box.height()) *
        QTransform::fromTranslate(0, -top);
    DeviceContext dc(painter, base, info.PixelsPerMm);
    ForEachRecord(data, [&](const Record& record) {
        try {
            Play(dc, record);
        } catch (const RecordTooShort&) {
        }
    });
}

} // namespace metafile
