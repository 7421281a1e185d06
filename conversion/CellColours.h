#pragma once
// The mean colour of every 7 x 14 cell, for text art that is printed in colour.

#include "RowColours.h"

#include <cstdint>
#include <vector>

class TBitmap;

/// The mean colour of each cell of the grid BitmapToText uses, as 0xRRGGBB (each channel
/// rounded to nearest), rows of cells top first, width / 7 cells a row. Makes the bitmap 32
/// bits per pixel, never changes a pixel.
std::vector<uint32_t> CellColours(TBitmap& bitmap);
