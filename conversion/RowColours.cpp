/*
 * Gathers each cell's mean colour line by line. AddRow adds every row of a line, channel by
 * channel, to per-pixel sums for the first columns * CellWidth pixels. EndLine adds each cell's
 * CellWidth pixels into three per-cell totals, appends the cells' colours and clears the sums for
 * the next line. EndLine must follow each line's rows.
 */
#include "RowColours.h"

#include "TextGrid.h"

#include <algorithm>
#include <cstddef>

void AppendCellColours(const uint32_t* cellSums, int columns, std::vector<uint32_t>& colours) {
    constexpr uint32_t Pixels = CellWidth * CellHeight;
    for (int j = 0; j < columns; ++j) {
        const uint32_t* sums = cellSums + 3 * static_cast<ptrdiff_t>(j);
        // The mean is rounded half up by adding half the pixel count before dividing.
        auto mean = [&](int channel) { return (sums[channel] + Pixels / 2) / Pixels; };
        // Channel 2 is red and channel 0 is blue, so the value comes out as 0xRRGGBB.
        colours.push_back(mean(2) << 16 | mean(1) << 8 | mean(0));
    }
}

RowColours::RowColours(int columns, RowFormat format, const TRGBQuad* palette)
    : FColumns(columns), FFormat(format), FPalette(palette),
      FStride(format == RowFormat::Bgr24 ? 3 : 4),
      FSums(static_cast<size_t>(FStride) * CellWidth * static_cast<size_t>(columns)),
      FCellSums(3 * static_cast<size_t>(columns)) {}

void RowColours::AddRow(const uint8_t* row) {
    uint16_t* sums = FSums.data();
    if (FFormat == RowFormat::Indexed8) {
        // Indexed8 rows use a stride of 4, so this is columns * CellWidth pixels, one byte each.
        const size_t pixels = FSums.size() / 4;
        for (size_t x = 0; x < pixels; ++x) {
            const TRGBQuad& colour = FPalette[row[x]];
            sums[4 * x] = static_cast<uint16_t>(sums[4 * x] + colour.Blue);
            sums[4 * x + 1] = static_cast<uint16_t>(sums[4 * x + 1] + colour.Green);
            sums[4 * x + 2] = static_cast<uint16_t>(sums[4 * x + 2] + colour.Red);
        }
        return;
    }
    // For Bgr24 and Bgrx32 there is one sum per byte of the covered pixels, so bytes are added in
    // place. Pixels past the last whole cell are never read.
    const size_t bytes = FSums.size();
    for (size_t i = 0; i < bytes; ++i)
        sums[i] = static_cast<uint16_t>(sums[i] + row[i]);
}

void RowColours::EndLine(std::vector<uint32_t>& colours) {
    const size_t stride = static_cast<size_t>(FStride);
    for (int j = 0; j < FColumns; ++j) {
        const uint16_t* pixel = FSums.data() + stride * CellWidth * static_cast<size_t>(j);
        uint32_t* cell = FCellSums.data() + 3 * static_cast<size_t>(j);
        cell[0] = cell[1] = cell[2] = 0;
        for (int k = 0; k < CellWidth; ++k, pixel += stride)
            for (int c = 0; c < 3; ++c)
                cell[c] += pixel[c];
    }
    AppendCellColours(FCellSums.data(), FColumns, colours);
    std::fill(FSums.begin(), FSums.end(), uint16_t{0});
}
