// Windows metafiles (WMF): a placeable or a plain header, then records of 16-bit fields.

#include "Cp1252.h"
#include "Exception.h"
#include "GdiObjects.h"
#include "Limits.h"
#include "LittleEndian.h"
#include "MetafileDc.h"
#include "MetafilePlayers.h"
#include "MetafileRecords.h"
#include "PixelStore.h"
#include "RecordTypes.h"
#include "SysUtils.h"

#include <cstring>

namespace metafile {

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableSize = 22;
constexpr size_t HeaderSize = 18;

uint16_t U16(const ByteArray& d, size_t at) {
    return ReadU16(d.data() + at);
}
uint32_t U32(const ByteArray& d, size_t at) {
    return ReadU32(d.data() + at);
}

struct Record {
    uint16_t Function;
    const uint8_t* Params;
    size_t ParamSize;
};

// Calls `visit` for each record up to the end-of-file record; fails on one that overruns.
template <class Visit> void ForEachRecord(const ByteArray& data, size_t start, Visit visit) {
    size_t at = start;
    while (data.size() - at >= 6) {
        const uint32_t words = U32(data, at);
        const uint16_t function = U16(data, at + 4);
        if (words < 3 || words > (data.size() - at) / 2)
            MetafileInvalid();
        if (function == static_cast<uint16_t>(WmfRecord::Eof))
            return;
        visit(Record{function, data.data() + at + 6, words * size_t{2} - 6});
        at += words * size_t{2};
    }
}

// A WMF record stores its parameters last-first: the call's final argument comes first in the
// file, so a point reads y before x and a box reads bottom, right, top, left.
QPointF ReadPoint(RecordReader& r) {
    const double y = r.I16();
    return {static_cast<double>(r.I16()), y};
}

QSizeF ReadExtent(RecordReader& r) {
    const QPointF p = ReadPoint(r);
    return {p.x(), p.y()};
}

QRectF ReadBox(RecordReader& r) {
    const double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPolygonF ReadPoints(RecordReader& r, size_t count) {
    // Point arrays are the exception: each point is x then y, in drawing order.
    QPolygonF points;
    for (size_t i = 0; i < count; ++i) {
        const double x = r.I16();
        const double y = r.I16();
        points << QPointF(x, y);
    }
    return points;
}

QString ReadText(RecordReader& r, size_t count) {
    const uint8_t* bytes = r.Bytes(count);
    if (count % 2)
        r.Bytes(1);
    std::string text(reinterpret_cast<const char*>(bytes), count);
    return QString::fromStdString(Cp1252ToUtf8(text));
}

// A DIB after the fixed fields of a blit record: header, colours, then the pixels.
QImage ReadDib(RecordReader& r) {
    const size_t start = r.Position();
    const size_t rest = r.Size() - start;
    const uint8_t* dib = r.Bytes(rest);
    if (rest < 12)
        return {};
    const uint32_t headerSize = ReadU32(dib);
    size_t infoSize = headerSize;
    if (headerSize >= 40 && rest >= 40) {
        const int bits = ReadU16(dib + 14);
        const uint32_t compression = ReadU32(dib + 16);
        const uint32_t used = ReadU32(dib + 32);
        if (bits <= 8)
            infoSize += 4 * DibPaletteSize(bits, used);
        else if (compression == 3)
            infoSize += 12;
        // A colour table shorter than the header implies shows in pixels that end the record.
        const int64_t width = static_cast<int32_t>(ReadU32(dib + 4));
        const int64_t height =
            std::abs(static_cast<int64_t>(static_cast<int32_t>(ReadU32(dib + 8))));
        const uint64_t pixels =
            DibStride(static_cast<int>(width), bits) * static_cast<uint64_t>(height);
        if (compression == 0 && bits <= 8 && width > 0 &&
            rest - std::min(rest, infoSize) < pixels && rest >= headerSize + pixels)
            infoSize = rest - pixels;
    } else if (headerSize == 12 && rest >= 12) {
        const int bits = ReadU16(dib + 10);
        infoSize += 3 * DibPaletteSize(bits);
    }
    if (infoSize > rest)
        return {};
    return ReadRecordDib(dib, infoSize, dib + infoSize, rest - infoSize);
}

// An old device-dependent bitmap (Bitmap16): a 10-byte header, then `skip` bytes, then rows
// from the top, each `WidthBytes` long. A monochrome one comes out black on white.
QImage ReadBitmap16(RecordReader& r, size_t skip = 0) {
    r.I16();
    const int width = r.I16(), height = r.I16(), widthBytes = r.I16();
    const int planes = r.U8(), bits = r.U8();
    r.Bytes(skip);
    if (width <= 0 || height <= 0 || planes != 1 || !PictureSizeAllowed(width, height) ||
        widthBytes < (static_cast<int64_t>(width) * bits + 7) / 8)
        return {};
    const QImage::Format format = bits == 1    ? QImage::Format_Mono
                                  : bits == 24 ? QImage::Format_BGR888
                                  : bits == 32 ? QImage::Format_RGB32
                                               : QImage::Format_Invalid;
    if (format == QImage::Format_Invalid)
        return {};
    const uint8_t* data = r.Bytes(static_cast<size_t>(widthBytes) * static_cast<size_t>(height));
    QImage image(width, height, format);
    if (image.isNull())
        return {};
    if (bits == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const size_t row = (static_cast<size_t>(width) * bits + 7) / 8;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), data + static_cast<size_t>(y) * widthBytes, row);
    return image;
}

// A monochrome source blitted onto colour draws its black with the text colour and its white
// with the background colour.
QImage InDcColours(const DeviceContext& dc, QImage image) {
    if (image.format() == QImage::Format_Mono)
        image.setColorTable({dc.TextColor().rgb(), dc.BkColor().rgb()});
    return image;
}

// A WMF region: a header with the count of scans, then scans of bands of x pairs.
std::vector<QRectF> ReadRegion(RecordReader& r) {
    r.U16();
    r.I16();
    r.U32();
    r.I16();
    const int scans = r.I16();
    r.I16();
    r.Bytes(8);
    std::vector<QRectF> rects;
    for (int i = 0; i < scans; ++i) {
        const int count = r.U16();
        const double top = r.I16(), bottom = r.I16();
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
        break;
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
        const uint16_t region = r.U16();
        dc.FillRegionObject(region, r.U16());
        break;
    }
    case WmfRecord::PaintRegion:
        dc.FillRegionObject(r.U16());
        break;
    default:
        break;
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
            brush.Pattern = ReadDib(r);
        } else {
            brush.Pattern = ReadBitmap16(r, 18);
            brush.Mono = brush.Pattern.format() == QImage::Format_Mono;
        }
        CreatePatternBrush(dc, dc.FreeHandle(), brush);
        break;
    }
    case WmfRecord::CreatePalette:
        dc.CreateObject(dc.FreeHandle(), OtherObject{});
        break;
    default:
        break;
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
        const QPolygonF points = ReadPoints(r, static_cast<uint16_t>(r.I16()));
        if (function == WmfRecord::Polygon)
            dc.Polygon(points);
        else
            dc.Polyline(points);
        break;
    }
    case WmfRecord::PolyPolygon: {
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
        break;
    }
}

void Text(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    if (function == WmfRecord::TextOut) {
        const size_t count = static_cast<uint16_t>(r.I16());
        const QString text = ReadText(r, count);
        const QPointF p = ReadPoint(r);
        dc.TextOut(p.x(), p.y(), text);
        return;
    }
    const QPointF p = ReadPoint(r);
    const size_t count = static_cast<uint16_t>(r.I16());
    const uint16_t options = r.U16();
    QRectF rect;
    const bool hasRect = options & (EtoOpaque | EtoClipped);
    if (hasRect) {
        // The one box stored first-to-last, as a RECT structure.
        const double left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
        rect = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    const QString text = ReadText(r, count);
    std::vector<double> dx;
    if (r.Size() - r.Position() >= 2 * count)
        for (size_t i = 0; i < count; ++i)
            dx.push_back(r.I16());
    dc.TextOut(p.x(), p.y(), text, dx, hasRect && (options & EtoOpaque) ? &rect : nullptr);
}

// Blits with a DIB, with an old device-dependent bitmap, or with no bitmap at all (a record
// that short holds one reserved word more in a plain blit).
void Bitmaps(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    const uint32_t rop = r.U32();
    switch (function) {
    case WmfRecord::PatBlt: {
        const double height = r.I16(), width = r.I16(), y = r.I16(), x = r.I16();
        dc.Blit(QRectF(x, y, width, height), {}, {}, rop);
        break;
    }
    case WmfRecord::StretchDib:
    case WmfRecord::DibStretchBlt:
    case WmfRecord::StretchBlt: {
        const bool withBitmap = r.Size() > 22;
        if (function == WmfRecord::StretchDib)
            r.U16(); // colour usage
        const double srcH = r.I16(), srcW = r.I16(), ySrc = r.I16(), xSrc = r.I16();
        const double destH = r.I16(), destW = r.I16(), yDest = r.I16(), xDest = r.I16();
        const QRectF target(xDest, yDest, destW, destH);
        if (!withBitmap && function != WmfRecord::StretchDib) {
            dc.Blit(target, {}, {}, rop);
        } else if (function == WmfRecord::StretchBlt) {
            dc.Blit(target, InDcColours(dc, ReadBitmap16(r)), QRectF(xSrc, ySrc, srcW, srcH), rop);
        } else {
            const QImage image = ReadDib(r);
            dc.Blit(target, image, DibSourceRect(image, xSrc, ySrc, srcW, srcH), rop);
        }
        break;
    }
    case WmfRecord::DibBitBlt:
    case WmfRecord::BitBlt: {
        const bool withBitmap = r.Size() > 18;
        const double ySrc = r.I16(), xSrc = r.I16();
        if (!withBitmap)
            r.I16();
        const double height = r.I16(), width = r.I16();
        const double yDest = r.I16(), xDest = r.I16();
        const QRectF target(xDest, yDest, width, height);
        if (!withBitmap) {
            dc.Blit(target, {}, {}, rop);
        } else if (function == WmfRecord::BitBlt) {
            dc.Blit(target, InDcColours(dc, ReadBitmap16(r)), QRectF(xSrc, ySrc, width, height),
                    rop);
        } else {
            const QImage image = ReadDib(r);
            dc.Blit(target, image, DibSourceRect(image, xSrc, ySrc, width, height), rop);
        }
        break;
    }
    default:
        break;
    }
}

void Play(DeviceContext& dc, const Record& record) {
    RecordReader r(record.Params, record.ParamSize);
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

MetafileInfo ReadWmfStructure(const ByteArray& data) {
    MetafileInfo info;
    size_t at = 0;
    bool placeable = false;
    QRectF box;
    if (data.size() >= 4 && U32(data, 0) == PlaceableKey) {
        if (data.size() < PlaceableSize)
            MetafileInvalid();
        const double left = static_cast<int16_t>(U16(data, 6));
        const double top = static_cast<int16_t>(U16(data, 8));
        const double right = static_cast<int16_t>(U16(data, 10));
        const double bottom = static_cast<int16_t>(U16(data, 12));
        const double inch = U16(data, 14);
        if (inch == 0)
            MetafileInvalid();
        box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        info.Size = QSize(static_cast<int>(std::lround(box.width() * 96 / inch)),
                          static_cast<int>(std::lround(box.height() * 96 / inch)));
        placeable = true;
        at = PlaceableSize;
    }
    if (data.size() - at < HeaderSize)
        MetafileInvalid();
    const uint16_t type = U16(data, at);
    const uint16_t headerWords = U16(data, at + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        MetafileInvalid();
    info.FirstRecord = at + HeaderSize;

    // Without a placeable header the picture's box is the window its records set.
    QPointF origin;
    QSizeF extent;
    ForEachRecord(data, info.FirstRecord, [&](const Record& record) {
        if (record.ParamSize < 4)
            return;
        RecordReader r(record.Params, record.ParamSize);
        const double y = r.I16();
        const double x = r.I16();
        if (record.Function == static_cast<uint16_t>(WmfRecord::SetWindowOrg) && extent.isEmpty())
            origin = {x, y};
        else if (record.Function == static_cast<uint16_t>(WmfRecord::SetWindowExt) &&
                 extent.isEmpty())
            extent = QSizeF(x, y);
    });
    if (!placeable) {
        box = QRectF(origin, extent).normalized();
        info.Size = QSize(static_cast<int>(box.width()), static_cast<int>(box.height()));
    }
    if (!PictureSizeAllowed(info.Size.width(), info.Size.height()))
        PictureTooLarge("Metafile", info.Size.width(), info.Size.height());
    info.ReferenceBox = box;
    return info;
}

void PlayWmf(const ByteArray& data, const MetafileInfo& info, QImage& band, int top) {
    QPainter painter(&band);
    DeviceContext dc(painter, QTransform::fromTranslate(0, -top));
    // The records' window is mapped onto the whole picture.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(info.ReferenceBox.topLeft());
    dc.SetWindowExt(info.ReferenceBox.size());
    dc.SetViewportOrg({0, 0});
    dc.SetViewportExt(info.Size);
    ForEachRecord(data, info.FirstRecord, [&](const Record& record) {
        try {
            Play(dc, record);
        } catch (const RecordTooShort&) {
        }
    });
}

} // namespace metafile
