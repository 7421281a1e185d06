// Enhanced metafiles (EMF): a header record with the " EMF" signature, then records of 32-bit
// fields, in the logical units of a reference device.

#include "Exception.h"
#include "Limits.h"
#include "LittleEndian.h"
#include "MetafileDc.h"
#include "MetafilePlayers.h"
#include "MetafileRecords.h"
#include "SysUtils.h"

namespace metafile {

namespace {

constexpr uint32_t EmrHeader = 1;
constexpr uint32_t EmrEof = 14;
constexpr uint32_t Signature = 0x464D4520;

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
        if (type == EmrEof)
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
    if (image.isNull()) {
        if (rop == 0x00F00021 || rop == 0x00000042 || rop == 0x00FF0062)
            dc.FillRectWithBrush(target);
        return;
    }
    dc.DrawImage(target, image, QRectF(xSrc, image.height() - ySrc - cySrc, cxSrc, cySrc));
}

void Polys(DeviceContext& dc, RecordReader& r, uint32_t type) {
    const bool small = type >= 85;
    ReadBox(r);
    const uint32_t count = r.U32();
    QPolygonF points = ReadPoints(r, count, small);
    switch (type) {
    case 3:
    case 86:
        dc.Polygon(points);
        break;
    case 4:
    case 87:
        dc.Polyline(points);
        break;
    case 6:
    case 89:
        for (const QPointF& p : points)
            dc.LineTo(p.x(), p.y());
        break;
    default: // Bézier curves, drawn as their control polygon's curve
        break;
    }
}

void PolyPolys(DeviceContext& dc, RecordReader& r, uint32_t type) {
    const bool small = type == 90 || type == 91;
    ReadBox(r);
    const uint32_t polygons = r.U32();
    r.U32();
    std::vector<uint32_t> counts;
    for (uint32_t i = 0; i < polygons; ++i)
        counts.push_back(r.U32());
    std::vector<QPolygonF> shapes;
    for (uint32_t count : counts)
        shapes.push_back(ReadPoints(r, count, small));
    if (type == 8 || type == 91) {
        dc.PolyPolygon(shapes);
        return;
    }
    for (const QPolygonF& shape : shapes)
        dc.Polyline(shape);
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
    const size_t bytes = static_cast<size_t>(count) * (wide ? 2 : 1);
    if (offString > record.Size || bytes > record.Size - offString)
        throw RecordTooShort();
    QString text;
    const uint8_t* p = record.Data + offString;
    if (wide)
        for (uint32_t i = 0; i < count; ++i)
            text += QChar(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
    else
        text = QString::fromLatin1(reinterpret_cast<const char*>(p), static_cast<int>(count));
    std::vector<double> dx;
    if (offDx != 0 && offDx <= record.Size && count <= (record.Size - offDx) / 4) {
        RecordReader advances(record.Data + offDx, record.Size - offDx);
        for (uint32_t i = 0; i < count; ++i)
            dx.push_back(advances.I32());
    }
    dc.TextOut(x, y, text, dx, (options & 0x0002) ? &rect : nullptr);
}

void Play(DeviceContext& dc, const Record& record) {
    RecordReader r(record.Data, record.Size);
    r.Seek(8);
    const uint32_t type = record.Type;
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
        Polys(dc, r, type);
        break;
    case 7:
    case 8:
    case 90:
    case 91:
        PolyPolys(dc, r, type);
        break;
    case 9: {
        const double x = r.I32();
        dc.SetWindowExt(x, r.I32());
        break;
    }
    case 10: {
        const double x = r.I32();
        dc.SetWindowOrg(x, r.I32());
        break;
    }
    case 11: {
        const double x = r.I32();
        dc.SetViewportExt(x, r.I32());
        break;
    }
    case 12: {
        const double x = r.I32();
        dc.SetViewportOrg(x, r.I32());
        break;
    }
    case 17:
        dc.SetMapMode(static_cast<int>(r.U32()));
        break;
    case 18:
        dc.SetBkMode(static_cast<int>(r.U32()));
        break;
    case 19:
        dc.SetPolyFillMode(static_cast<int>(r.U32()));
        break;
    case 22:
        dc.SetTextAlign(static_cast<int>(r.U32()));
        break;
    case 24:
        dc.SetTextColor(r.U32());
        break;
    case 25:
        dc.SetBkColor(r.U32());
        break;
    case 27: {
        const double x = r.I32();
        dc.MoveTo(x, r.I32());
        break;
    }
    case 30: {
        const QRectF clip = ReadBox(r);
        dc.IntersectClipRect(clip.left(), clip.top(), clip.right(), clip.bottom());
        break;
    }
    case 33:
        dc.SaveDC();
        break;
    case 34:
        dc.RestoreDC(r.I32());
        break;
    case 35:
        dc.SetWorldTransform(ReadXform(r));
        break;
    case 36: {
        const QTransform transform = ReadXform(r);
        dc.ModifyWorldTransform(transform, static_cast<int>(r.U32()));
        break;
    }
    case 37:
        dc.SelectObject(r.U32());
        break;
    case 38: { // CreatePen
        const uint32_t handle = r.U32();
        PenObject pen;
        pen.Style = static_cast<int>(r.U32() & 0x0F);
        pen.Width = r.I32();
        r.I32();
        pen.Color = ColorRef(r.U32());
        dc.CreateObject(handle, pen);
        break;
    }
    case 95: { // ExtCreatePen
        const uint32_t handle = r.U32();
        r.Bytes(16);
        PenObject pen;
        pen.Style = static_cast<int>(r.U32() & 0x0F);
        pen.Width = r.U32();
        const uint32_t brushStyle = r.U32();
        pen.Color = ColorRef(r.U32());
        if (brushStyle == 1) // a hollow brush draws no line
            pen.Style = 5;
        dc.CreateObject(handle, pen);
        break;
    }
    case 39: { // CreateBrushIndirect
        const uint32_t handle = r.U32();
        BrushObject brush;
        brush.Style = static_cast<int>(r.U32());
        brush.Color = ColorRef(r.U32());
        brush.Hatch = static_cast<int>(r.U32());
        dc.CreateObject(handle, brush);
        break;
    }
    case 82: { // ExtCreateFontIndirectW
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
    case 49: // CreatePalette
    case 93: // CreateMonoBrush
    case 94: // CreateDibPatternBrushPt
        dc.CreateObject(r.U32(), OtherObject{});
        break;
    case 40:
        dc.DeleteObject(r.U32());
        break;
    case 42:
    case 43: {
        const QRectF box = ReadBox(r);
        if (type == 42)
            dc.Ellipse(box.left(), box.top(), box.right(), box.bottom());
        else
            dc.Rectangle(box.left(), box.top(), box.right(), box.bottom());
        break;
    }
    case 44: {
        const QRectF box = ReadBox(r);
        const double width = r.I32();
        dc.RoundRect(box.left(), box.top(), box.right(), box.bottom(), width, r.I32());
        break;
    }
    case 45:
    case 46:
    case 47: {
        const QRectF box = ReadBox(r);
        const double xStart = r.I32(), yStart = r.I32(), xEnd = r.I32(), yEnd = r.I32();
        const auto kind = type == 45   ? DeviceContext::ArcKind::Arc
                          : type == 46 ? DeviceContext::ArcKind::Chord
                                       : DeviceContext::ArcKind::Pie;
        dc.Arc(kind, box, {xStart, yStart}, {xEnd, yEnd});
        break;
    }
    case 54: {
        const double x = r.I32();
        dc.LineTo(x, r.I32());
        break;
    }
    case 59:
        dc.BeginPath();
        break;
    case 60:
        dc.EndPath();
        break;
    case 61:
        dc.CloseFigure();
        break;
    case 62:
        dc.FillPath();
        break;
    case 63:
        dc.StrokeAndFillPath();
        break;
    case 64:
        dc.StrokePath();
        break;
    case 68:
        dc.EndPath();
        break;
    case 83:
    case 84:
        Text(dc, record, r, type == 84);
        break;
    case 76:
    case 77: { // BitBlt, StretchBlt
        ReadBox(r);
        const double xDest = r.I32(), yDest = r.I32(), cxDest = r.I32(), cyDest = r.I32();
        const uint32_t rop = r.U32();
        const double xSrc = r.I32(), ySrc = r.I32();
        r.Bytes(24);
        r.U32();
        r.U32();
        const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
        double cxSrc = cxDest, cySrc = cyDest;
        if (type == 77) {
            cxSrc = r.I32();
            cySrc = r.I32();
        }
        DrawBitmap(dc, RecordBitmap(record, offInfo, infoSize, offBits, bitsSize),
                   QRectF(xDest, yDest, cxDest, cyDest), xSrc, ySrc, cxSrc, cySrc, rop);
        break;
    }
    case 81: { // StretchDIBits
        ReadBox(r);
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
    case 80: { // SetDIBitsToDevice
        ReadBox(r);
        const double xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32();
        const double cxSrc = r.I32(), cySrc = r.I32();
        const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
        DrawBitmap(dc, RecordBitmap(record, offInfo, infoSize, offBits, bitsSize),
                   QRectF(xDest, yDest, cxSrc, cySrc), xSrc, ySrc, cxSrc, cySrc, 0x00CC0020);
        break;
    }
    default:
        break;
    }
}

} // namespace

MetafileInfo ReadEmfStructure(const ByteArray& data) {
    if (data.size() < 88 || U32(data, 0) != EmrHeader || U32(data, 40) != Signature)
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

QImage PlayEmf(const ByteArray& data, const MetafileInfo& info) {
    QImage image(info.Size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || info.ReferenceBox.isEmpty())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF& box = info.ReferenceBox;
    const QTransform base =
        QTransform::fromTranslate(-box.left(), -box.top()) *
        QTransform::fromScale(info.Size.width() / box.width(), info.Size.height() / box.height());
    DeviceContext dc(painter, base);
    ForEachRecord(data, [&](const Record& record) {
        try {
            Play(dc, record);
        } catch (const RecordTooShort&) {
        }
    });
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace metafile
