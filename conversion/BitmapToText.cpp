/*
 * Turns 32-bit rows into text: each cell's grey levels are summed over its CellWidth x CellHeight
 * pixels, and the sum is mapped through a 256-entry ramp to one character.
 */
#include "BitmapToText.h"

#include "Bitmap.h"
#include "Strings.h"

#include <cstddef>
#include <string>
#include <vector>

// Pixels past columns * CellWidth are ignored. Over a whole cell the sum is at most 7 * 14 * 255 =
// 24990, and CellCharacter divides it by 98 back to 0..255.
void AddRowGreys(const uint8_t* pixels, int columns, uint32_t* cellSums) {
    for (int j = 0; j < columns; ++j) {
        const uint8_t* p = pixels + 4 * CellWidth * static_cast<ptrdiff_t>(j);
        uint32_t sum = 0;
        for (int k = 0; k < CellWidth; ++k)
            sum += (p[4 * k] + p[4 * k + 1] + p[4 * k + 2]) / 3u;
        cellSums[j] += sum;
    }
}

void BitmapToText(TBitmap* bitmap, TStrings& target, const uint8_t* ramp) {
    target.Clear();
    if (bitmap == nullptr)
        return;
    // Every pixel must be 4 bytes for AddRowGreys.
    bitmap->SetPixelFormat(pf32bit);
    const uint8_t* row0 = bitmap->ScanLine(0);
    // The distance between rows comes from rows 0 and 1, which is why a bitmap needs two rows.
    const ptrdiff_t pitch = bitmap->ScanLine(1) - row0;

    const int rows = bitmap->Height() / CellHeight;
    const int columns = bitmap->Width() / CellWidth;
    TStringList lines;
    std::vector<uint32_t> sums(static_cast<size_t>(columns));
    std::string line;
    for (int i = 0; i < rows; ++i) {
        // Sums restart for each line of cells.
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = i * CellHeight; y < (i + 1) * CellHeight; ++y)
            AddRowGreys(row0 + y * pitch, columns, sums.data());
        line.resize(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j)
            line[static_cast<size_t>(j)] = static_cast<char>(CellCharacter(sums[j], ramp));
        lines.Add(line);
    }
    target.Assign(lines);
}
