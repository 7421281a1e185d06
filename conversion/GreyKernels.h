#pragma once
// The per-pixel work of the conversion on one row: the contrast stretch of each channel, the
// grey (blue + green + red) / 3 of the stretched pixel, added to a sum per pixel column. All of
// it is exact integer arithmetic, so any order of summing gives the same cells.

#include "Contrast.h"
#include "RowSource.h"

#include <cstdint>

/// The stretched grey of each pixel of a row, added to `columnSums[x]`, done as the whole-bitmap
/// path does it: one table lookup per channel. The reference the fast kernels are tested
/// against, and the kernel for strengths they do not cover.
void AddGreysReference(const uint8_t* row, TRowFormat format, const TRGBQuad* palette, int width,
                       const ContrastTable& table, uint16_t* columnSums);

/// The same sums, computed without lookups so the compiler can vectorise the loops (AVX2 where
/// the processor has it, chosen at run time).
class TGreyKernel {
public:
    explicit TGreyKernel(int strength);

    /// Takes the palette of Indexed8 rows; call before adding such rows.
    void SetPalette(const TRGBQuad* palette);
    void AddGreys(const uint8_t* row, TRowFormat format, int width, uint16_t* columnSums) const;

    /// Whether the strength is one the arithmetic covers (0..100); others use the reference.
    static bool Arithmetic(int strength) { return strength >= 0 && strength <= 100; }

private:
    ContrastTable FTable;
    uint16_t FLow;  // the factor, in hundredths, of channel values 0..127
    uint16_t FHigh; // and of 128..255
    bool FArithmetic;
    uint8_t FIndexGreys[256] = {};
};
