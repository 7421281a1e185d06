#include "Bitmap.h"
#include "BmpCodec.h"
#include "Exception.h"
#include "JpegImage.h"
#include "Limits.h"
#include "LittleEndian.h"
#include "MetafilePlayers.h"
#include "PngDecoder.h"
#include "SysUtils.h"

namespace metafile {

void MetafileInvalid(const std::string& reason) {
    const char* const message = InvalidMetafileMessage;
    if (reason.empty())
        throw EInvalidGraphic(message);
    throw EInvalidGraphic(message, std::string(message) + ": " + reason);
}

namespace {

constexpr uint32_t BiJpeg = 4, BiPng = 5;
constexpr int MaxPngSide = 16384;

// A DIB whose pixels are a whole JPEG or PNG file.
QImage ReadCompressedDib(uint32_t compression, const uint8_t* bits, size_t bitsSize) {
    // libpng, asked through Qt, printed its complaints on stderr; our decoder keeps it quiet.
    if (compression == BiPng) {
        // The PNG's own size, big-endian in its header chunk, is what would be held.
        if (bitsSize >= 24) {
            const int64_t width = __builtin_bswap32(ReadU32(bits + 16));
            const int64_t height = __builtin_bswap32(ReadU32(bits + 20));
            if (!HeldPictureAllowed(width, height, static_cast<int64_t>(bitsSize)))
                PictureTooLargeForItsData("A metafile's bitmap", width, height,
                                          static_cast<int64_t>(bitsSize));
        }
        return DecodePng(bits, bitsSize, MaxPngSide);
    }
    try {
        TJPEGImage jpeg;
        jpeg.LoadFromStream(ByteArray(bits, bits + bitsSize));
        return jpeg.ToImage();
    } catch (const Exception&) {
        return {};
    }
}

} // namespace

void MetafilePaintExhausted() {
    throw EInvalidGraphic(Format("Metafile is too costly to draw: its records paint more than "
                                 "%lld pixels",
                                 static_cast<long long>(MaxMetafilePaint())));
}

void CheckDibHeaderSize(uint32_t headerSize, size_t available) {
    if (headerSize > available)
        MetafileInvalid(Format("a bitmap's header claims %u bytes, but its record holds %zu",
                               headerSize, available));
}

QImage ReadRecordDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize) {
    if (infoSize < 12 || infoSize > (size_t{1} << 30) || bitsSize > (size_t{1} << 30))
        return {};
    // The header's size is taken as stated below, to find the colours after it; a record that
    // does not hold it is damaged, and trusting it would reserve up to 4 GB.
    const uint32_t headerSize = ReadU32(info);
    CheckDibHeaderSize(headerSize, infoSize);
    // Run-length pixels let a record of a few bytes claim a bitmap of a gigabyte, which is
    // held whole while it is drawn.
    const bool core = headerSize < 40;
    const int64_t width = core ? ReadU16(info + 4) : ReadI32(info + 4);
    const int64_t height = core ? ReadU16(info + 6) : std::abs(int64_t{ReadI32(info + 8)});
    if (width > 0 && !HeldPictureAllowed(width, height, static_cast<int64_t>(infoSize + bitsSize)))
        PictureTooLargeForItsData("A metafile's bitmap", width, height,
                                  static_cast<int64_t>(infoSize + bitsSize));
    ByteArray header(info, info + infoSize);
    if (headerSize >= 40 && infoSize >= 40) {
        const uint32_t compression = ReadU32(info + 16);
        if (compression == BiJpeg || compression == BiPng)
            return ReadCompressedDib(compression, bits, bitsSize);
        // A colour table shorter than the header implies is filled up with black.
        const int depth = ReadU16(info + 14);
        const uint32_t used = ReadU32(info + 32);
        if (depth <= 8)
            header.resize(std::max(header.size(), headerSize + 4 * DibPaletteSize(depth, used)), 0);
    }
    info = header.data();
    infoSize = header.size();
    // A record keeps the colour table with the header; a BMP file puts both behind a file
    // header, with the pixels after them.
    ByteArray file(14);
    const size_t offBits = 14 + infoSize;
    const size_t total = offBits + bitsSize;
    file[0] = 'B';
    file[1] = 'M';
    for (int k = 0; k < 4; ++k) {
        file[2 + k] = static_cast<uint8_t>(total >> (8 * k));
        file[10 + k] = static_cast<uint8_t>(offBits >> (8 * k));
    }
    file.insert(file.end(), info, info + infoSize);
    file.insert(file.end(), bits, bits + bitsSize);
    try {
        PixelStore store;
        ReadBmp(file.data(), file.size(), store);
        TBitmap bitmap;
        bitmap.SetStore(std::move(store));
        return bitmap.ToImage();
    } catch (const Exception&) {
        return {};
    }
}

} // namespace metafile
