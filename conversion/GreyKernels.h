#pragma once
// The per-pixel rule of the conversion, coded once: each channel stretched away from the middle
// of the scale by the contrast strength, value * (100 - strength) / 100 for 0..127 and value *
// (100 + strength) / 100 (at most 255) for 128..255, and the grey (blue + green + red) / 3 of
// the stretched pixel, its fraction dropped, added to a sum per pixel column. All of it is exact
// integer arithmetic, so any order of summing gives the same cells.

#include "RowSource.h"

#include <cstdint>

/// The most contrast a kernel takes: at 100 every channel is already 0 or 255.
constexpr int MaxContrastStrength = 100;

/// The stretched greys of whole rows, added to column sums in loops the compiler vectorises
/// (AVX2 where the processor has it, chosen at run time).
class GreyKernel {
public:
    /// Fails with std::invalid_argument for a strength outside 0..MaxContrastStrength.
    explicit GreyKernel(int strength);

    /// Takes the palette of Indexed8 rows; call before adding such rows.
    void SetPalette(const TRGBQuad* palette);
    /// Adds the grey of each of the row's first `width` pixels to `columnSums[x]`.
    void AddGreys(const uint8_t* row, RowFormat format, int width, uint16_t* columnSums) const;

private:
    uint16_t FLow;  // the factor, in hundredths, of channel values 0..127
    uint16_t FHigh; // and of 128..255
    uint8_t FIndexGreys[256] = {};
};
