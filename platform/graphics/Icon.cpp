#include "Icon.h"

#include "BmpCodec.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "PngDecoder.h"
#include "SysUtils.h"

#include <cstring>

namespace {

constexpr size_t DirectorySize = 6;
constexpr size_t EntrySize = 16;
// A DIB entry may be larger than the 256 pixels a directory can name, but not without limit.
constexpr int MaxEntrySide = 4096;

// The window says only that the icon is not valid; the command line also says why.
[[noreturn]] void Invalid(const std::string& reason) {
    const char* const message = InvalidIconMessage;
    throw EInvalidGraphic(message, std::string(message) + ": " + reason);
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

// The AND mask: a set bit makes its pixel transparent, a clear one opaque. Its rows follow the
// colour rows, bottom row first.
void ApplyMask(QImage& image, const uint8_t* mask) {
    const size_t maskStride = DibStride(image.width(), 1);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* bits = mask + maskStride * static_cast<size_t>(image.height() - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] =
                ((bits[x >> 3] >> (7 - (x & 7))) & 1) ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
    }
}

void MakeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] |= 0xFF000000u;
    }
}

bool AnyAlpha(const PixelStore& store) {
    for (int y = 0; y < store.Height; ++y) {
        const uint8_t* row = store.Row(y);
        for (int x = 0; x < store.Width; ++x)
            if (row[4 * x + 3] != 0)
                return true;
    }
    return false;
}

// A DIB entry is a packed DIB whose height counts its AND mask's rows too; the BMP reader
// decodes the colour rows, and only the mask and alpha rules are the icon's own.
QImage DecodeDib(const uint8_t* p, size_t size) {
    PixelStore store;
    PackedDib dib;
    try {
        dib = ReadPackedDib(p, size, store, true);
    } catch (const Exception& error) {
        Invalid("an entry's bitmap is not valid (" + error.Explanation() + ")");
    }
    const int bits = dib.BitCount;
    if (dib.HeaderSize < 40 || store.TopDown || store.Width > MaxEntrySide ||
        store.Height > MaxEntrySide)
        Invalid("an entry's bitmap has a header, orientation or size icons do not have");
    if (dib.Compression != 0 && !(dib.Compression == 3 && bits == 32))
        Invalid("an entry's bitmap is compressed");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        Invalid(Format("an entry's bitmap has %d bits per pixel", bits));
    // Some writers leave out the mask of a 32-bit entry; its alpha says it all.
    const size_t maskBytes = DibStride(store.Width, 1) * static_cast<size_t>(store.Height);
    const bool hasMask = dib.PixelsEnd <= size && size - dib.PixelsEnd >= maskBytes;
    if (!hasMask && bits != 32)
        Invalid("an entry ends before its mask");

    QImage image(store.Width, store.Height, QImage::Format_ARGB32);
    if (image.isNull())
        throw EOutOfMemory(OutOfMemoryMessage);
    const RowExpander expand = RowExpanderFor(store.Format);
    for (int y = 0; y < store.Height; ++y)
        expand(store.Row(y), store.Width, store.Palette.data(), image.scanLine(y));
    // A 32-bit entry whose alpha is all zero predates alpha channels and uses its mask.
    if (bits == 32 && AnyAlpha(store))
        return image;
    if (hasMask)
        ApplyMask(image, p + dib.PixelsEnd);
    else
        MakeOpaque(image);
    return image;
}

} // namespace

void TIcon::LoadFromStream(const ByteArray& data) {
    const uint8_t* p = data.data();
    const size_t size = data.size();
    if (size < DirectorySize || ReadU16(p) != 0 || (ReadU16(p + 2) != 1 && ReadU16(p + 2) != 2))
        Invalid("it does not start with an icon's directory");
    const size_t count = ReadU16(p + 4);
    if (count == 0)
        Invalid("its directory has no entries");
    if (DirectorySize + count * EntrySize > size)
        Invalid(Format("its directory of %zu entries runs past the end of the file", count));

    // The largest entry, and of equal sizes the deepest.
    Entry best{0, 0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = p + DirectorySize + i * EntrySize;
        const Entry entry{e[0] == 0 ? 256 : e[0], e[1] == 0 ? 256 : e[1], ReadU16(e + 6),
                          ReadU32(e + 12), ReadU32(e + 8)};
        if (entry.Offset >= size || entry.Size > size - entry.Offset || entry.Size == 0)
            continue;
        const long area = static_cast<long>(entry.Width) * entry.Height;
        const long bestArea = static_cast<long>(best.Width) * best.Height;
        if (area > bestArea || (area == bestArea && entry.BitCount > best.BitCount))
            best = entry;
    }
    if (best.Size == 0)
        Invalid("no entry lies inside the file");

    const uint8_t* image = p + best.Offset;
    QImage decoded;
    if (IsPng(image, best.Size)) {
        // PNG entries are at most 256 x 256 in practice; refuse a header that claims a
        // monster before Qt decodes it.
        if (best.Size < 24 || ReadU32(image + 16) == 0 || ReadU32(image + 20) == 0 ||
            (static_cast<uint64_t>(__builtin_bswap32(ReadU32(image + 16))) *
             __builtin_bswap32(ReadU32(image + 20))) > uint64_t{MaxEntrySide} * MaxEntrySide)
            Invalid("an entry's PNG image has no size, or a size larger than an icon's");
        decoded = DecodePng(image, best.Size, MaxEntrySide);
        if (decoded.isNull())
            Invalid("an entry's PNG image is not valid");
    } else {
        decoded = DecodeDib(image, best.Size);
    }
    FImage = std::move(decoded);
}
