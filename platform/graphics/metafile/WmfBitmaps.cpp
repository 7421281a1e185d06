// The WMF blit records and the bitmaps they carry: DIBs, old device-dependent bitmaps, or none.

#include "Limits.h"
#include "PixelStore.h"
#include "WmfRecords.h"

#include <cstring>

namespace metafile::wmf {

namespace {

// A monochrome source blitted onto colour draws its black with the text colour and its white
// with the background colour.
QImage InDcColours(const DeviceContext& dc, QImage image) {
    // Only a one-bit source is recoloured: its table index 0 takes the text colour and index 1 the
    // background colour. Images of any other format are returned as they came.
    if (image.format() == QImage::Format_Mono)
        image.setColorTable({dc.TextColor().rgb(), dc.BkColor().rgb()});
    return image;
}

} // namespace

// Every byte left in the record is taken as the DIB, so the reader ends at the record's end.
// Bytes(rest) cannot throw, because rest is exactly what remains.
QImage ReadDib(RecordReader& r) {
    const size_t start = r.Position();
    const size_t rest = r.Size() - start;
    const uint8_t* dib = r.Bytes(rest);
    // Fewer than 12 bytes cannot hold even the smallest header, so the result is a null image,
    // which Blit still receives.
    if (rest < 12)
        return {};
    const uint32_t headerSize = ReadU32(dib);
    CheckDibHeaderSize(headerSize, rest);
    size_t infoSize = headerSize;
    // A header of at least 40 bytes holds the bit count at offset 14, the compression at 16 and
    // the count of colours used at 32. infoSize grows from the header alone to the header plus its
    // colour table or masks.
    if (headerSize >= 40 && rest >= 40) {
        const int bits = ReadU16(dib + 14);
        const uint32_t compression = ReadU32(dib + 16);
        const uint32_t used = ReadU32(dib + 32);
        // Up to 8 bits per pixel, a table of 4-byte entries follows. Above that, compression 3
        // adds three 4-byte masks, which is the 12.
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
        // Example: the header is 40 bytes and implies a 1024-byte table, rest is 1100 and pixels
        // is 48. The room left for pixels, 1100 - 1064 = 36, is under 48, and 1100 >= 40 + 48, so
        // infoSize becomes 1052 and exactly 48 pixel bytes remain.
        if (compression == 0 && bits <= 8 && width > 0 &&
            rest - std::min(rest, infoSize) < pixels && rest >= headerSize + pixels)
            infoSize = rest - pixels;
    } else if (headerSize == 12 && rest >= 12) {
        const int bits = ReadU16(dib + 10);
        infoSize += 3 * DibPaletteSize(bits);
    }
    // A table that would run past the record gives a null image instead of pixels read from beyond
    // it.
    if (infoSize > rest)
        return {};
    return ReadRecordDib(dib, infoSize, dib + infoSize, rest - infoSize);
}

// The first word is read and dropped. All header fields are read before any check, so a record too
// short for them throws RecordTooShort.
QImage ReadBitmap16(RecordReader& r, size_t skip) {
    r.I16();
    const int width = r.I16(), height = r.I16(), widthBytes = r.I16();
    const int planes = r.U8(), bits = r.U8();
    r.Bytes(skip);
    // The int64 cast keeps width * bits from overflowing. Example: width 10 at 1 bit needs (10 +
    // 7) / 8 = 2 bytes per row, so a widthBytes of 1 gives a null image.
    if (width <= 0 || height <= 0 || planes != 1 || !PictureSizeAllowed(width, height) ||
        widthBytes < (static_cast<int64_t>(width) * bits + 7) / 8)
        return {};
    const QImage::Format format = bits == 1    ? QImage::Format_Mono
                                  : bits == 24 ? QImage::Format_BGR888
                                  : bits == 32 ? QImage::Format_RGB32
                                               : QImage::Format_Invalid;
    if (format == QImage::Format_Invalid)
        return {};
    // If the record is shorter than its rows, this throws and PlayWmf skips the whole record.
    const uint8_t* data = r.Bytes(static_cast<size_t>(widthBytes) * static_cast<size_t>(height));
    QImage image(width, height, format);
    if (image.isNull())
        return {};
    // Index 0 is black and index 1 white, so a set bit draws white until InDcColours replaces the
    // table.
    if (bits == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Only the bytes a row's pixels fill are copied, and the padding up to widthBytes is skipped.
    // Example: width 10 at 24 bits copies 30 bytes of each row.
    const size_t row = (static_cast<size_t>(width) * bits + 7) / 8;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), data + static_cast<size_t>(y) * widthBytes, row);
    return image;
}

// Blits with a DIB, with an old device-dependent bitmap, or with no bitmap at all (a record
// that short holds one reserved word more in a plain blit).
void Bitmaps(DeviceContext& dc, RecordReader& r, WmfRecord function) {
    // The raster operation is the first field of every blit record handled here.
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
        // Without a bitmap, these parameters are rop (4 bytes), eight words and one reserved word,
        // 22 bytes in all. Any more means a bitmap follows.
        const bool withBitmap = r.Size() > 22;
        if (function == WmfRecord::StretchDib)
            r.U16(); // colour usage
        const double srcH = r.I16(), srcW = r.I16(), ySrc = r.I16(), xSrc = r.I16();
        const double destH = r.I16(), destW = r.I16(), yDest = r.I16(), xDest = r.I16();
        const QRectF target(xDest, yDest, destW, destH);
        // StretchDib always reads a DIB, whatever its size.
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
        // Without a bitmap, the parameters are rop, the source point, one reserved word and the
        // destination box, 18 bytes. The reserved word lies between the source point and the
        // destination size and is read at the next check.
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
        MisroutedRecord("bitmap", static_cast<uint32_t>(function));
    }
}

} // namespace metafile::wmf
