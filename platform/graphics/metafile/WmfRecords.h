#pragma once
// What the WMF player's files share: a record as it lies in the file, the walk over the records,
// readers of the fields that many records hold, and the bitmaps records carry. Internal to the
// metafile subsystem.

#include "LittleEndian.h"
#include "MetafileDc.h"
#include "MetafilePlayers.h"
#include "MetafileRecords.h"
#include "RecordTypes.h"
#include "SysUtils.h"

namespace metafile::wmf {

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
            MetafileInvalid(words < 3
                                ? Format("a record at byte %zu has a size of %u words", at,
                                         static_cast<unsigned>(words))
                                : Format("a record at byte %zu runs past the end of the file", at));
        if (function == static_cast<uint16_t>(WmfRecord::Eof))
            return;
        visit(Record{function, data.data() + at + 6, words * size_t{2} - 6});
        at += words * size_t{2};
    }
}

// A WMF record stores its parameters last-first: the call's final argument comes first in the
// file, so a point reads y before x and a box reads bottom, right, top, left.
inline QPointF ReadPoint(RecordReader& r) {
    const double y = r.I16();
    return {static_cast<double>(r.I16()), y};
}

inline QSizeF ReadExtent(RecordReader& r) {
    const QPointF p = ReadPoint(r);
    return {p.x(), p.y()};
}

inline QRectF ReadBox(RecordReader& r) {
    const double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

inline QPolygonF ReadPoints(RecordReader& r, size_t count) {
    // Point arrays are the exception: each point is x then y, in drawing order.
    QPolygonF points;
    for (size_t i = 0; i < count; ++i) {
        const double x = r.I16();
        const double y = r.I16();
        points << QPointF(x, y);
    }
    return points;
}

/// A DIB after the fixed fields of a blit record: header, colours, then the pixels; a null
/// image when it is not valid.
QImage ReadDib(RecordReader& r);

/// An old device-dependent bitmap (Bitmap16): a 10-byte header, then `skip` bytes, then rows
/// from the top, each `WidthBytes` long. A monochrome one comes out black on white; a null
/// image for depths other than 1, 24 and 32.
QImage ReadBitmap16(RecordReader& r, size_t skip = 0);

/// The blit records, with a DIB, with a Bitmap16 or with no bitmap at all.
void Bitmaps(DeviceContext& dc, RecordReader& r, WmfRecord function);

} // namespace metafile::wmf
