// The header of a Windows metafile: a placeable header with the picture's box and resolution,
// or a plain one whose records' window gives the box; and a first walk over the records that
// checks they fit.

#include "Limits.h"
#include "WmfRecords.h"

namespace metafile {

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableSize = 22;
constexpr size_t HeaderSize = 18;

} // namespace

using wmf::ForEachRecord;
using wmf::Record;

MetafileInfo ReadWmfStructure(const ByteArray& data) {
    MetafileInfo info;
    size_t at = 0;
    bool placeable = false;
    QRectF box;
    if (data.size() >= 4 && U32(data, 0) == PlaceableKey) {
        if (data.size() < PlaceableSize)
            MetafileInvalid("the file ends inside its placeable header");
        const double left = static_cast<int16_t>(U16(data, 6));
        const double top = static_cast<int16_t>(U16(data, 8));
        const double right = static_cast<int16_t>(U16(data, 10));
        const double bottom = static_cast<int16_t>(U16(data, 12));
        const double inch = U16(data, 14);
        if (inch == 0)
            MetafileInvalid("its placeable header gives 0 units per inch");
        box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        info.Size = QSize(static_cast<int>(std::lround(box.width() * 96 / inch)),
                          static_cast<int>(std::lround(box.height() * 96 / inch)));
        placeable = true;
        at = PlaceableSize;
    }
    if (data.size() - at < HeaderSize)
        MetafileInvalid("the file ends inside its header");
    const uint16_t type = U16(data, at);
    const uint16_t headerWords = U16(data, at + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        MetafileInvalid("it does not start with a Windows metafile's header");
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
    // A frame less than a pixel wide or high holds no pixel, however long its other side: the
    // picture is empty, not tens of millions of rows of nothing to draw and convert.
    if (info.Size.width() <= 0 || info.Size.height() <= 0)
        info.Size = QSize(0, 0);
    if (!PictureSizeAllowed(info.Size.width(), info.Size.height()))
        PictureTooLarge("Metafile", info.Size.width(), info.Size.height());
    info.ReferenceBox = box;
    return info;
}

} // namespace metafile
