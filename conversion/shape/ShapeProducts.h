#pragma once
// The costly sum of shape matching: a cell's darkness against every candidate glyph's strokes,
// in exact 16-bit integer multiply-adds, so that every processor's kernel keeps the same
// products to the bit and so chooses the same glyphs.
//
// Pixels are taken in pairs, each pixel with the one below it: pair (x, r) is the pixels at
// column x of rows 2r and 2r + 1 of the cell. A line of cells is laid out so once for all its
// cells (see LinePairs): per pair of rows, the line's pixels from left to right, each as its
// two 16-bit darknesses (0 paper .. 255 full ink), top first. Strokes are signed 16-bit, by
// block of ProductBlock candidates, then pair (x fastest), then candidate, the pair's two side
// by side. A product is the exact integer sum, rounded to a step of 2^shift (half a step
// upwards) and held within what 16 bits can hold.

#include "TextGrid.h"

#include <cstddef>
#include <cstdint>

/// Candidates whose products are summed side by side.
constexpr int ProductBlock = 32;
/// The pairs of rows of a cell, and its pairs of pixels.
constexpr int RowPairs = CellHeight / 2;
constexpr int PixelPairs = RowPairs * CellWidth;
static_assert(CellHeight % 2 == 0, "a cell's rows pair up");
/// The 16-bit values of one block of strokes.
constexpr size_t BlockStrokes = size_t{PixelPairs} * ProductBlock * 2;
/// Where pixel (x, y) of a cell goes in a block of strokes, for candidate `c` of the block.
constexpr size_t StrokeAt(int x, int y, int c) {
    return (static_cast<size_t>((y / 2) * CellWidth + x) * ProductBlock + static_cast<size_t>(c)) *
               2 +
           static_cast<size_t>(y % 2);
}

/// The darkness of a line's CellHeight rows of greys (0 black .. 255 white; `rows` top first,
/// each of `width` greys) in pairs, into `pairs`: RowPairs runs of 2 * width values. Ink is
/// dark unless `lightInk`.
void LinePairs(const uint8_t* const* rows, int width, bool lightInk, int16_t* pairs);

enum class ProductKernel {
    Plain, // portable C++, the one every other must agree with
    Sse2,
    Avx2,
};

/// Whether `kernel` runs on this processor.
bool KernelRuns(ProductKernel kernel);
/// The fastest kernel this processor runs.
ProductKernel FastestKernel();

/// The kept products of two cells' darkness, `first` and `second` (each its first pair of
/// rows, as laid out by LinePairs; `stride` values from one pair of rows to the next), with
/// `blocks` blocks of strokes: the first cell's into `firstKept`, the second's into
/// `secondKept`, blocks * ProductBlock each. `shift` 0..16: strokes and darkness must keep
/// each sum within 2^31.
void KeepProducts(ProductKernel kernel, const int16_t* first, const int16_t* second, size_t stride,
                  const int16_t* strokes, int blocks, int shift, int16_t* firstKept,
                  int16_t* secondKept);
