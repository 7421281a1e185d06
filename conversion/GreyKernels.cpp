/*
 * Applies the contrast stretch and the grey rule to whole rows and adds each pixel's grey to its
 * column's sum. The constructor checks the strength and keeps the low and high factors. SetPalette
 * works out the grey of every palette entry once, so an Indexed8 row needs only a lookup per
 * pixel. AddGreys picks one of three loops by the row's format.
 */
#include "GreyKernels.h"

#include <stdexcept>

namespace {

// One channel stretched, the factor chosen by the half of the scale. With factors of at most
// 200 every product fits 16 bits, so the compiler can work on 16-bit lanes and divide by
// multiplying.
inline uint16_t Stretch(uint16_t value, uint16_t low, uint16_t high) {
    const uint16_t factor = value < 128 ? low : high;
    // The product fits 16 bits: below 128 the factor is at most 100 (127 * 100 = 12700), and above
    // it at most 200 (255 * 200 = 51000). For example, at strength 20 the value 230 gives 230 *
    // 120 / 100 = 276, which is clamped to 255.
    const uint16_t scaled = static_cast<uint16_t>(value * factor) / 100;
    return scaled < 255 ? scaled : 255;
}

inline uint16_t Grey(uint16_t b, uint16_t g, uint16_t r, uint16_t low, uint16_t high) {
    // Each stretched channel is at most 255, so the sum is at most 765 and the grey is at most
    // 255.
    return static_cast<uint16_t>(Stretch(b, low, high) + Stretch(g, low, high) +
                                 Stretch(r, low, high)) /
           3;
}

// Compiled twice, for AVX2 and for the baseline processor; the loader picks one at start-up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TESSARO_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define TESSARO_KERNEL
#endif

TESSARO_KERNEL void AddBgr(const uint8_t* __restrict row, int width, uint16_t low, uint16_t high,
                           uint16_t* __restrict sums) {
    // The sums are 16 bits and wrap past 65535, so a column holds at most 257 rows of grey 255
    // before it wraps.
    for (int x = 0; x < width; ++x)
        sums[x] = static_cast<uint16_t>(
            sums[x] + Grey(row[3 * x], row[3 * x + 1], row[3 * x + 2], low, high));
}

TESSARO_KERNEL void AddBgrx(const uint8_t* __restrict row, int width, uint16_t low, uint16_t high,
                            uint16_t* __restrict sums) {
    for (int x = 0; x < width; ++x)
        sums[x] = static_cast<uint16_t>(
            sums[x] + Grey(row[4 * x], row[4 * x + 1], row[4 * x + 2], low, high));
}

void AddIndexed(const uint8_t* row, int width, const uint8_t* greys, uint16_t* sums) {
    for (int x = 0; x < width; ++x)
        sums[x] = static_cast<uint16_t>(sums[x] + greys[row[x]]);
}

int CheckedStrength(int strength) {
    // Checked before either factor is made, so no strength outside 0..100 reaches the unsigned
    // factors.
    if (strength < 0 || strength > MaxContrastStrength)
        throw std::invalid_argument("contrast strength out of range");
    return strength;
}

} // namespace

// FLow is declared first, so the check runs before FHigh is set. For example, strength 30 gives
// FLow 70 and FHigh 130.
GreyKernel::GreyKernel(int strength)
    : FLow(static_cast<uint16_t>(100 - CheckedStrength(strength))),
      FHigh(static_cast<uint16_t>(100 + strength)) {}

void GreyKernel::SetPalette(const TRGBQuad* palette) {
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& c = palette[i];
        FIndexGreys[i] = static_cast<uint8_t>(Grey(c.Blue, c.Green, c.Red, FLow, FHigh));
    }
}

void GreyKernel::AddGreys(const uint8_t* row, RowFormat format, int width,
                          uint16_t* columnSums) const {
    switch (format) {
    case RowFormat::Indexed8:
        AddIndexed(row, width, FIndexGreys, columnSums);
        return;
    case RowFormat::Bgr24:
        AddBgr(row, width, FLow, FHigh, columnSums);
        return;
    case RowFormat::Bgrx32:
        AddBgrx(row, width, FLow, FHigh, columnSums);
        return;
    }
}
