/*
 * Lays out pixels as device-independent bitmap rows, each padded to a multiple of 4 bytes, with a
 * palette for depths of 8 bits or fewer. Any row of any format can be turned into 32-bit blue,
 * green, red, zero pixels.
 */
#include "PixelStore.h"

#include "Limits.h"

#include <cstring>

int BitsPerPixel(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        // 15-bit pixels take 16 bits, with the top bit unused.
        return 16;
    case pf24bit:
        return 24;
    case pf32bit:
        return 32;
    }
    // Reached only by a value outside the enumeration.
    return 32;
}

size_t DibStride(int width, int bitsPerPixel) {
    // Rounds the row's bits up to whole 32-bit words: width 3 at 24 bits gives 72 bits, 3 words,
    // 12 bytes.
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32) * 4;
}

TPixelStore::TPixelStore(int width, int height, TPixelFormat format, bool topDown, TPixelFill fill)
    : Width(width), Height(height), Format(format), TopDown(topDown) {
    // Negative sides, or sizes PictureSizeAllowed refuses, throw before any memory is reserved.
    if (width < 0 || height < 0 || !PictureSizeAllowed(width, height))
        PictureTooLarge("Picture", width, height);
    Stride = DibStride(width, BitsPerPixel(format));
    const size_t size = Stride * static_cast<size_t>(height);
    if (fill == TPixelFill::Zeroed) {
        Bits.assign(size, 0);
    } else {
        // Saved files and copies see the padding, so it never holds stale memory.
        Bits.resize(size);
        // Bytes of the row that hold pixels: width 3 at 24 bits uses 9 of 12, so 3 bytes per row
        // are zeroed. The loop does nothing when there is no padding.
        const size_t used = (static_cast<size_t>(width) * BitsPerPixel(format) + 7) / 8;
        for (size_t row = 0; used < Stride && row < static_cast<size_t>(height); ++row)
            std::memset(Bits.data() + row * Stride + used, 0, Stride - used);
    }
    // 2, 16 or 256 entries, so any index the depth can hold is in range.
    if (BitsPerPixel(format) <= 8)
        Palette.resize(size_t{1} << BitsPerPixel(format));
}

namespace {

inline uint8_t Widen5(unsigned v) {
    // Repeats the top bits in the freed low bits, so 0 stays 0 and 31 becomes 248 | 7 = 255.
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
inline uint8_t Widen6(unsigned v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

void PutPalette(const TRGBQuad& c, uint8_t* out) {
    out[0] = c.Blue;
    out[1] = c.Green;
    out[2] = c.Red;
    out[3] = 0;
}

} // namespace

void ExpandRowTo32(const TPixelStore& store, int row, uint8_t* out) {
    const uint8_t* in = store.Row(row);
    const int width = store.Width;
    switch (store.Format) {
    case pf1bit:
        for (int x = 0; x < width; ++x)
            PutPalette(store.Palette[(in[x >> 3] >> (7 - (x & 7))) & 1], out + 4 * x);
        return;
    case pf4bit:
        for (int x = 0; x < width; ++x)
            PutPalette(store.Palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F], out + 4 * x);
        return;
    case pf8bit:
        for (int x = 0; x < width; ++x)
            PutPalette(store.Palette[in[x]], out + 4 * x);
        return;
    case pf15bit:
        for (int x = 0; x < width; ++x) {
            // Little-endian; 5 bits each of blue, green and red from the lowest up, with bit 15
            // ignored.
            const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
            out[4 * x] = Widen5(v & 0x1F);
            out[4 * x + 1] = Widen5((v >> 5) & 0x1F);
            out[4 * x + 2] = Widen5((v >> 10) & 0x1F);
            out[4 * x + 3] = 0;
        }
        return;
    case pf16bit:
        for (int x = 0; x < width; ++x) {
            const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
            out[4 * x] = Widen5(v & 0x1F);
            out[4 * x + 1] = Widen6((v >> 5) & 0x3F);
            out[4 * x + 2] = Widen5((v >> 11) & 0x1F);
            out[4 * x + 3] = 0;
        }
        return;
    case pf24bit:
        for (int x = 0; x < width; ++x) {
            out[4 * x] = in[3 * x];
            out[4 * x + 1] = in[3 * x + 1];
            out[4 * x + 2] = in[3 * x + 2];
            out[4 * x + 3] = 0;
        }
        return;
    case pf32bit:
        // Copied as stored, fourth byte included.
        std::memcpy(out, in, 4 * static_cast<size_t>(width));
        return;
    }
}
