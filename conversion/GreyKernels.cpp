#include "GreyKernels.h"

#include <cstddef>

void AddGreysReference(const uint8_t* row, TRowFormat format, const TRGBQuad* palette, int width,
                       const ContrastTable& table, uint16_t* columnSums) {
    const int step = BytesPerPixel(format);
    for (int x = 0; x < width; ++x) {
        const uint8_t* p = row + step * static_cast<ptrdiff_t>(x);
        unsigned b, g, r;
        if (format == TRowFormat::Indexed8) {
            const TRGBQuad& c = palette[*p];
            b = c.Blue, g = c.Green, r = c.Red;
        } else {
            b = p[0], g = p[1], r = p[2];
        }
        columnSums[x] =
            static_cast<uint16_t>(columnSums[x] + (table[b] + table[g] + table[r]) / 3u);
    }
}

namespace {

// One channel stretched: value * factor / 100, the factor chosen by the half of the scale, no
// more than 255. With factors of at most 200 every product fits 16 bits, so the compiler can
// work on 16-bit lanes and divide by multiplying.
inline uint16_t Stretch(uint16_t value, uint16_t low, uint16_t high) {
    const uint16_t factor = value < 128 ? low : high;
    const uint16_t scaled = static_cast<uint16_t>(value * factor) / 100;
    return scaled < 255 ? scaled : 255;
}

inline uint16_t Grey(uint16_t b, uint16_t g, uint16_t r, uint16_t low, uint16_t high) {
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

} // namespace

TGreyKernel::TGreyKernel(int strength)
    : FTable(MakeContrastTable(strength)), FLow(static_cast<uint16_t>(100 - strength)),
      FHigh(static_cast<uint16_t>(100 + strength)), FArithmetic(Arithmetic(strength)) {}

void TGreyKernel::SetPalette(const TRGBQuad* palette) {
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& c = palette[i];
        FIndexGreys[i] =
            static_cast<uint8_t>((FTable[c.Blue] + FTable[c.Green] + FTable[c.Red]) / 3u);
    }
}

void TGreyKernel::AddGreys(const uint8_t* row, TRowFormat format, int width,
                           uint16_t* columnSums) const {
    if (format == TRowFormat::Indexed8) {
        AddIndexed(row, width, FIndexGreys, columnSums);
        return;
    }
    if (!FArithmetic) {
        AddGreysReference(row, format, nullptr, width, FTable, columnSums);
        return;
    }
    if (format == TRowFormat::Bgr24)
        AddBgr(row, width, FLow, FHigh, columnSums);
    else
        AddBgrx(row, width, FLow, FHigh, columnSums);
}
