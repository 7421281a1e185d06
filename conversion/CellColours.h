#pragma once
// The mean colour of every 7 x 14 cell, for text art that is printed in colour.

#include <cstdint>
#include <vector>

class TBitmap;

/// Adds the blue, green and red of each pixel of one 32-bit row to the sums of its cell:
/// `columns` cells of CellWidth pixels, three sums each (blue, green, red).
void AddRowColours(const uint8_t* pixels, int columns, uint32_t* cellSums);

/// Appends the mean colour, as 0xRRGGBB, of `columns` cells whose sums AddRowColours made.
void AppendCellColours(const uint32_t* cellSums, int columns, std::vector<uint32_t>& colours);

/// The mean colour of each cell of the grid BitmapToText uses, as 0xRRGGBB (each channel
/// rounded to nearest), rows of cells top first, width / 7 cells a row. Makes the bitmap 32
/// bits per pixel, never changes a pixel.
std::vector<uint32_t> CellColours(TBitmap& bitmap);
