#pragma once
// Cell colours from rows as they stream past: the sums of each 7 x 14 cell and their means.

#include "RowSource.h"

#include <cstdint>
#include <vector>

/// Appends the mean colour, as 0xRRGGBB, of `columns` cells from their sums of blue, green and
/// red over the cell's pixels (three sums a cell).
void AppendCellColours(const uint32_t* cellSums, int columns, std::vector<uint32_t>& colours);

/// The mean colours of the cells, as 0xRRGGBB (each channel rounded to nearest), gathered
/// from a row source's rows as they stream past, a line of cells at a time, in any of its
/// formats.
class RowColours {
public:
    RowColours(int columns, RowFormat format, const TRGBQuad* palette);

    /// Adds one row of the line (its first columns * CellWidth pixels).
    void AddRow(const uint8_t* row);
    /// Appends the line's mean colours and starts the next line.
    void EndLine(std::vector<uint32_t>& colours);

private:
    const int FColumns;
    const RowFormat FFormat;
    const TRGBQuad* const FPalette;
    const int FStride; // bytes a pixel in FSums: 3, or 4 for 32-bit and palette rows
    // The sum of each byte of the line's pixels over its rows: at most 14 * 255, so 16 bits
    // hold it, and adding a row is one straight loop the compiler vectorises.
    std::vector<uint16_t> FSums;
    std::vector<uint32_t> FCellSums; // blue, green, red of each cell
};
