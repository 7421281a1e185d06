#pragma once
// The costly sum of shape matching: a cell's darkness against every candidate glyph's strokes,
// in exact 16-bit integer multiply-adds, so that every processor's kernel keeps the same
// products to the bit and so chooses the same glyphs.
//
// A cell's darkness is its CellWidth * CellHeight pixels' ink, 0 paper .. 255 full ink, row by
// row. Strokes are signed 16-bit and laid out for the multiply-adds (see ProductBlock): by
// block of ProductBlock candidates, then pair of pixels, then candidate, the pair side by side.
// A product is the exact integer sum, rounded to a step of 2^shift (half a step upwards) and
// held within what 16 bits can hold.

#include "TextGrid.h"

#include <cstddef>
#include <cstdint>

/// Candidates whose products are summed side by side.
constexpr int ProductBlock = 32;
/// The pairs of pixels of a cell, the last pixel paired with none when a cell's count is odd.
constexpr int PixelPairs = (CellWidth * CellHeight + 1) / 2;
/// The 16-bit values of one block of strokes.
constexpr size_t BlockStrokes = size_t{PixelPairs} * ProductBlock * 2;

enum class ProductKernel {
    Plain, // portable C++, the one every other must agree with
    Sse2,
    Avx2,
};

/// Whether `kernel` runs on this processor.
bool KernelRuns(ProductKernel kernel);
/// The fastest kernel this processor runs.
ProductKernel FastestKernel();

/// The kept products of two cells' darkness, `first` and `second` (2 * PixelPairs values each,
/// the last of an odd count 0), with `blocks` blocks of strokes: the first cell's into
/// `firstKept`, the second's into `secondKept`, blocks * ProductBlock each. `shift` 0..16:
/// strokes and darkness must keep each sum within 2^31.
void KeepProducts(ProductKernel kernel, const int16_t* first, const int16_t* second,
                  const int16_t* strokes, int blocks, int shift, int16_t* firstKept,
                  int16_t* secondKept);
