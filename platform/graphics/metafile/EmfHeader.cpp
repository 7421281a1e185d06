// The header of an enhanced metafile: the " EMF" signature, the picture's frame and the
// reference device it was made on, and a first walk over the records that checks they fit.

#include "EmfRecords.h"
#include "Exception.h"
#include "Limits.h"
#include "SysUtils.h"

namespace metafile {

namespace {

constexpr uint32_t Signature = 0x464D4520;

} // namespace

using emf::ForEachRecord;
using emf::Record;

MetafileInfo ReadEmfStructure(const ByteArray& data) {
    if (data.size() < 88 || U32(data, 0) != static_cast<uint32_t>(EmfRecord::Header) ||
        U32(data, 40) != Signature)
        MetafileInvalid("it does not start with an enhanced metafile's header");
    const uint32_t headerSize = U32(data, 4);
    if (headerSize < 88 || headerSize > data.size())
        MetafileInvalid(
            Format("its header claims %u bytes, of a file of %zu", headerSize, data.size()));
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
    // A frame less than a pixel wide or high holds no pixel, however long its other side: the
    // picture is empty, not tens of millions of rows of nothing to draw and convert.
    if (info.Size.width() <= 0 || info.Size.height() <= 0)
        info.Size = QSize(0, 0);
    if (!PictureSizeAllowed(info.Size.width(), info.Size.height()))
        PictureTooLarge("Metafile", info.Size.width(), info.Size.height());
    return info;
}

} // namespace metafile
