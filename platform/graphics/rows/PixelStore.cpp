/*
 * Maps pixel formats to bit depths and DIB row strides, and allocates a bitmap's pixel rows and
 * palette, refusing sizes over the picture limit. It also supplies one routine per format that
 * widens a stored row to 32-bit blue, green, red and zero pixels. RowExpanderFor picks the routine
 * once, and the palette formats index the store's TRGBQuad entries.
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
        return 16;
    case pf24bit:
        return 24;
    case pf32bit:
        return 32;
    }
    // Reached only by a value outside the enum.
    return 32;
}

size_t DibStride(int width, int bitsPerPixel) {
    // Rounds the row's bits up to whole 32-bit words. Ten 24-bit pixels are 240 bits, which gives
    // 8 words, or 32 bytes. Three 1-bit pixels give 4 bytes.
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32) * 4;
}

size_t DibPaletteSize(int bitsPerPixel, uint32_t coloursUsed) {
    if (bitsPerPixel > 8)
        return 0;
    const size_t capacity = size_t{1} << bitsPerPixel;
    // An 8-bit table with 16 colours used keeps 16 entries. A 4-bit table that claims 300, or any
    // table that claims 0, gets the full 16 or 256.
    return coloursUsed == 0 || coloursUsed > capacity ? capacity : coloursUsed;
}

PixelStore::PixelStore(int width, int height, TPixelFormat format, bool topDown)
    : Width(width), Height(height), Format(format), TopDown(topDown) {
    // Refuses the size before anything is allocated.
    if (width < 0 || height < 0 || !PictureSizeAllowed(width, height))
        PictureTooLarge("Picture", width, height);
    Stride = DibStride(width, BitsPerPixel(format));
    Bits.resize(Stride * static_cast<size_t>(height)); // zero, from calloc
    // With the default count of 0, palette formats get all 2^bits entries and the rest get none.
    Palette.resize(DibPaletteSize(BitsPerPixel(format)));
}

namespace {

void PutPalette(const TRGBQuad& c, uint8_t* out) {
    out[0] = c.Blue;
    out[1] = c.Green;
    out[2] = c.Red;
    out[3] = 0;
}

void Expand1(const uint8_t* in, int width, const TRGBQuad* palette, uint8_t* out) {
    for (int x = 0; x < width; ++x)
        PutPalette(palette[(in[x >> 3] >> (7 - (x & 7))) & 1], out + 4 * x);
}

void Expand4(const uint8_t* in, int width, const TRGBQuad* palette, uint8_t* out) {
    for (int x = 0; x < width; ++x)
        PutPalette(palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F], out + 4 * x);
}

void Expand8(const uint8_t* in, int width, const TRGBQuad* palette, uint8_t* out) {
    for (int x = 0; x < width; ++x)
        PutPalette(palette[in[x]], out + 4 * x);
}

// 16-bit pixels: blue in the low bits, then green, then red (5-5-5 or 5-6-5).
template <int GreenBits>
void Expand16(const uint8_t* in, int width, const TRGBQuad*, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
        // ChannelTo8Bits repeats the 5 bits, so 31 becomes 1023 after two fills and 255 once
        // shifted right by 2.
        out[4 * x] = ChannelTo8Bits(v & 0x1F, 5);
        out[4 * x + 1] = ChannelTo8Bits((v >> 5) & ((1u << GreenBits) - 1), GreenBits);
        out[4 * x + 2] = ChannelTo8Bits((v >> (5 + GreenBits)) & 0x1F, 5);
        out[4 * x + 3] = 0;
    }
}

void Expand24(const uint8_t* in, int width, const TRGBQuad*, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        out[4 * x] = in[3 * x];
        out[4 * x + 1] = in[3 * x + 1];
        out[4 * x + 2] = in[3 * x + 2];
        out[4 * x + 3] = 0;
    }
}

void Copy32(const uint8_t* in, int width, const TRGBQuad*, uint8_t* out) {
    // Keeps the source's fourth bytes and ignores the palette.
    std::memcpy(out, in, 4 * static_cast<size_t>(width));
}

} // namespace

RowExpander RowExpanderFor(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return Expand1;
    case pf4bit:
        return Expand4;
    case pf8bit:
        return Expand8;
    case pf15bit:
        return Expand16<5>;
    case pf16bit:
        return Expand16<6>;
    case pf24bit:
        return Expand24;
    case pf32bit:
        return Copy32;
    }
    return Copy32;
}
