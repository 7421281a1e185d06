#pragma once
// What the EMF player's files share: a record as it lies in the file, the walk over the records,
// readers of the fields that many records hold, and the handlers of each family of records.
// Internal to the metafile subsystem.

#include "LittleEndian.h"
#include "MetafileDc.h"
#include "MetafilePlayers.h"
#include "MetafileRecords.h"
#include "RecordTypes.h"
#include "SysUtils.h"

#include <cmath>

namespace metafile::emf {

struct Record {
    uint32_t Type;
    const uint8_t* Data; // the whole record, its type and size included
    size_t Size;
};

// Calls `visit` for each record up to the end-of-file record; fails on one that overruns.
template <class Visit> void ForEachRecord(const ByteArray& data, Visit visit) {
    size_t at = 0;
    while (data.size() - at >= 8) {
        const uint32_t type = U32(data, at);
        const uint32_t size = U32(data, at + 4);
        if (size < 8 || size % 4 != 0 || size > data.size() - at)
            MetafileInvalid(size > data.size() - at
                                ? Format("a record at byte %zu runs past the end of the file", at)
                                : Format("a record at byte %zu has a size of %u bytes", at, size));
        visit(Record{type, data.data() + at, size});
        if (type == static_cast<uint32_t>(EmfRecord::Eof))
            return;
        at += size;
    }
}

inline QRectF ReadBox(RecordReader& r) {
    const double left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

inline QPolygonF ReadPoints(RecordReader& r, size_t count, bool small) {
    QPolygonF points;
    for (size_t i = 0; i < count; ++i) {
        const double x = small ? r.I16() : r.I32();
        const double y = small ? r.I16() : r.I32();
        points << QPointF(x, y);
    }
    return points;
}

inline QTransform ReadXform(RecordReader& r) {
    const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32();
    const double dx = r.F32(), dy = r.F32();
    if (!std::isfinite(m11 + m12 + m21 + m22 + dx + dy))
        return QTransform();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// Where a record holds a bitmap: the offsets from the record's start of its header (with the
// colours) and of its pixels, and their sizes.
struct BitmapPlace {
    uint32_t OffInfo, InfoSize, OffBits, BitsSize;
};

inline BitmapPlace ReadBitmapPlace(RecordReader& r) {
    BitmapPlace place;
    place.OffInfo = r.U32();
    place.InfoSize = r.U32();
    place.OffBits = r.U32();
    place.BitsSize = r.U32();
    return place;
}

// The bitmap at its place in the record; a null image when it is missing or not valid.
inline QImage RecordBitmap(const Record& record, const BitmapPlace& place) {
    if (place.InfoSize == 0 || place.OffInfo > record.Size ||
        place.InfoSize > record.Size - place.OffInfo || place.OffBits > record.Size ||
        place.BitsSize > record.Size - place.OffBits)
        return {};
    return ReadRecordDib(record.Data + place.OffInfo, place.InfoSize, record.Data + place.OffBits,
                         place.BitsSize);
}

// Region data: a 32-byte header with the count of rectangles, then the rectangles.
inline std::vector<QRectF> ReadRegion(RecordReader& r, uint32_t size) {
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

inline QPointF ReadPoint(RecordReader& r) {
    const double x = r.I32();
    return {x, static_cast<double>(r.I32())};
}

inline QSizeF ReadExtent(RecordReader& r) {
    const double x = r.I32();
    return {x, static_cast<double>(r.I32())};
}

inline bool IsSmall(EmfRecord type) {
    return static_cast<uint32_t>(type) >= static_cast<uint32_t>(EmfRecord::PolyBezier16);
}

// The families of records, each played onto the drawing state; a field read past the record's
// end throws RecordTooShort.
void Shapes(DeviceContext& dc, RecordReader& r, EmfRecord type);
void Regions(DeviceContext& dc, RecordReader& r, EmfRecord type);
void Objects(DeviceContext& dc, const Record& record, RecordReader& r, EmfRecord type);
void Paths(DeviceContext& dc, EmfRecord type);
void Text(DeviceContext& dc, const Record& record, RecordReader& r, bool wide);
void SmallText(DeviceContext& dc, const Record& record, RecordReader& r);
void Gradient(DeviceContext& dc, RecordReader& r);
void Bitmaps(DeviceContext& dc, const Record& record, RecordReader& r, EmfRecord type);

} // namespace metafile::emf
