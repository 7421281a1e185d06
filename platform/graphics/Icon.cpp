#include "Icon.h"

#include "Bitmap.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "PngDecoder.h"

#include <cstring>

namespace {

constexpr size_t DirectorySize = 6;
constexpr size_t EntrySize = 16;
// A DIB entry may be larger than the 256 pixels a directory can name, but not without limit.
constexpr int MaxEntrySide = 4096;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Icon image is not valid");
}

struct Entry {
    int Width;
    int Height;
    int BitCount;
    size_t Offset;
    size_t Size;
};

bool IsPng(const uint8_t* p, size_t size) {
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    return size >= 8 && std::memcmp(p, signature, 8) == 0;
}

QImage DecodeDib(const uint8_t* p, size_t size) {
    if (size < 40 || U32(p) < 40 || U32(p) > size)
        Invalid();
    const size_t headerSize = U32(p);
    const int32_t width = static_cast<int32_t>(U32(p + 4));
    const int32_t doubleHeight = static_cast<int32_t>(U32(p + 8));
    const int bitCount = U16(p + 14);
    const uint32_t compression = U32(p + 16);
    uint32_t coloursUsed = U32(p + 32);
    // The height counts the colour rows and the mask rows together.
    const int height = doubleHeight / 2;
    if (width <= 0 || height <= 0 || width > MaxEntrySide || height > MaxEntrySide)
        Invalid();
    if (compression != 0 && !(compression == 3 && bitCount == 32))
        Invalid();
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        Invalid();

    size_t paletteCount = 0;
    if (bitCount <= 8) {
        const uint32_t capacity = 1u << bitCount;
        paletteCount = coloursUsed == 0 || coloursUsed > capacity ? capacity : coloursUsed;
    }
    const size_t paletteOffset = headerSize + (compression == 3 ? 12 : 0);
    const size_t pixelOffset = paletteOffset + paletteCount * 4;
    const size_t stride = DibStride(width, bitCount);
    const size_t maskStride = DibStride(width, 1);
    const size_t pixelBytes = stride * static_cast<size_t>(height);
    if (pixelOffset > size || size - pixelOffset < pixelBytes)
        Invalid();
    // Some writers leave out the mask of a 32-bit entry; its alpha says it all.
    const bool hasMask =
        size - pixelOffset >= pixelBytes + maskStride * static_cast<size_t>(height);
    if (!hasMask && bitCount != 32)
        Invalid();

    std::vector<QRgb> palette(size_t{1} << (bitCount <= 8 ? bitCount : 0), qRgb(0, 0, 0));
    for (size_t i = 0; i < paletteCount && bitCount <= 8; ++i) {
        const uint8_t* c = p + paletteOffset + 4 * i;
        palette[i] = qRgb(c[2], c[1], c[0]);
    }
    const uint8_t* pixels = p + pixelOffset;
    const uint8_t* mask = pixels + pixelBytes;

    // A 32-bit entry whose alpha is all zero predates alpha channels and uses its mask.
    bool useAlpha = false;
    if (bitCount == 32)
        for (int y = 0; y < height && !useAlpha; ++y)
            for (int x = 0; x < width && !useAlpha; ++x)
                useAlpha = pixels[stride * static_cast<size_t>(y) + 4 * x + 3] != 0;

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        throw EOutOfMemory(OutOfMemoryMessage);
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* in = pixels + stride * static_cast<size_t>(fileRow);
        const uint8_t* bits = mask + maskStride * static_cast<size_t>(fileRow);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - fileRow));
        for (int x = 0; x < width; ++x) {
            QRgb colour;
            switch (bitCount) {
            case 1:
                colour = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                colour = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
                break;
            case 8:
                colour = palette[in[x]];
                break;
            case 24:
                colour = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            default:
                colour = qRgba(in[4 * x + 2], in[4 * x + 1], in[4 * x], in[4 * x + 3]);
                break;
            }
            if (useAlpha) {
                out[x] = colour;
                continue;
            }
            const bool transparent = hasMask && ((bits[x >> 3] >> (7 - (x & 7))) & 1);
            out[x] = transparent ? qRgba(0, 0, 0, 0) : (colour | 0xFF000000u);
        }
    }
    return image;
}

} // namespace

void TIcon::LoadFromStream(const ByteArray& data) {
    const uint8_t* p = data.data();
    const size_t size = data.size();
    if (size < DirectorySize || U16(p) != 0 || (U16(p + 2) != 1 && U16(p + 2) != 2))
        Invalid();
    const size_t count = U16(p + 4);
    if (count == 0 || DirectorySize + count * EntrySize > size)
        Invalid();

    // The largest entry, and of equal sizes the deepest.
    Entry best{0, 0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = p + DirectorySize + i * EntrySize;
        const Entry entry{e[0] == 0 ? 256 : e[0], e[1] == 0 ? 256 : e[1], U16(e + 6), U32(e + 12),
                          U32(e + 8)};
        if (entry.Offset >= size || entry.Size > size - entry.Offset || entry.Size == 0)
            continue;
        const long area = static_cast<long>(entry.Width) * entry.Height;
        const long bestArea = static_cast<long>(best.Width) * best.Height;
        if (area > bestArea || (area == bestArea && entry.BitCount > best.BitCount))
            best = entry;
    }
    if (best.Size == 0)
        Invalid();

    const uint8_t* image = p + best.Offset;
    QImage decoded;
    if (IsPng(image, best.Size)) {
        // PNG entries are at most 256 x 256 in practice; refuse a header that claims a
        // monster before Qt decodes it.
        if (best.Size < 24 || U32(image + 16) == 0 || U32(image + 20) == 0 ||
            (static_cast<uint64_t>(__builtin_bswap32(U32(image + 16))) *
             __builtin_bswap32(U32(image + 20))) > uint64_t{MaxEntrySide} * MaxEntrySide)
            Invalid();
        decoded = DecodePng(image, best.Size, MaxEntrySide);
        if (decoded.isNull())
            Invalid();
    } else {
        decoded = DecodeDib(image, best.Size);
    }
    FImage = std::move(decoded);
}
