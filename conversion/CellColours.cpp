/*
 * Sums each cell's channels over its CellHeight rows through AddRowColours, then appends the
 * cells' mean colours line by line, top first.
 */
#include "CellColours.h"

#include "Bitmap.h"
#include "BitmapToText.h"

#include <algorithm>
#include <cstddef>

std::vector<uint32_t> CellColours(TBitmap& bitmap) {
    bitmap.SetPixelFormat(pf32bit);
    const int rows = bitmap.Height() / CellHeight;
    const int columns = bitmap.Width() / CellWidth;
    std::vector<uint32_t> colours;
    colours.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    // Three channel sums a cell, cleared for each line of cells.
    std::vector<uint32_t> sums(3 * static_cast<size_t>(columns));
    for (int i = 0; i < rows; ++i) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = i * CellHeight; y < (i + 1) * CellHeight; ++y)
            AddRowColours(bitmap.ConstScanLine(y), columns, sums.data());
        AppendCellColours(sums.data(), columns, colours);
    }
    return colours;
}
