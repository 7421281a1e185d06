#include "Bitmap.h"
#include "BmpCodec.h"
#include "Exception.h"
#include "MetafilePlayers.h"

namespace metafile {

void MetafileInvalid() {
    throw EInvalidGraphic("Metafile is not valid");
}

QImage ReadRecordDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize) {
    if (infoSize < 12 || infoSize > (size_t{1} << 30) || bitsSize > (size_t{1} << 30))
        return {};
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
        TPixelStore store;
        ReadBmp(file.data(), file.size(), store);
        TBitmap bitmap;
        bitmap.SetStore(std::move(store));
        return bitmap.ToImage();
    } catch (const Exception&) {
        return {};
    }
}

} // namespace metafile
