#include "RowPipeline.h"

#include "BitmapToText.h"
#include "Exception.h"
#include "GreyKernels.h"
#include "RowColours.h"
#include "RowSource.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

static_assert(TRowBand::MaxRows == CellHeight, "a band is one line of cells");

namespace {

void CellLine(const std::vector<uint16_t>& columnSums, int columns, const uint8_t* ramp,
              std::string& line) {
    line.resize(static_cast<size_t>(columns));
    const uint16_t* sums = columnSums.data();
    for (int j = 0; j < columns; ++j, sums += CellWidth) {
        uint32_t cell = 0;
        for (int k = 0; k < CellWidth; ++k)
            cell += sums[k];
        line[static_cast<size_t>(j)] = static_cast<char>(CellCharacter(cell, ramp));
    }
}

} // namespace

TStringList ConvertRows(TRowSource& source, int strength, const uint8_t* ramp,
                        const RowPipelineExtras& extras) {
    std::vector<uint32_t>* const colours = extras.Colours;
    ConversionProgress* const progress = extras.Progress;
    const int height = source.Height();
    const int columns = source.Width() / CellWidth;
    const int lines = height / CellHeight;
    const TRowFormat format = source.Format();
    // Pixels right of the last full cell and rows below the last full line change no
    // character, so the kernels skip them.
    const int usedWidth = columns * CellWidth;
    TGreyKernel kernel(strength);
    if (format == TRowFormat::Indexed8)
        kernel.SetPalette(source.Palette());
    std::optional<TRowColours> rowColours;
    if (colours != nullptr)
        rowColours.emplace(columns, format, source.Palette());
    if (progress != nullptr) {
        progress->RowsDone = 0;
        progress->Rows = height;
    }
    if (extras.Listener != nullptr)
        extras.Listener->Begin(columns, lines);

    TStringList text;
    // Each column sum takes at most 14 greys of 255, well inside 16 bits.
    std::vector<uint16_t> columnSums(static_cast<size_t>(usedWidth));
    std::string line;
    TRowBand band;
    for (int y = 0; y < height;) {
        const int count = std::min(CellHeight, height - y);
        source.ReadRows(count, band);
        if (y / CellHeight < lines) {
            std::fill(columnSums.begin(), columnSums.end(), uint16_t{0});
            for (int r = 0; r < count; ++r)
                kernel.AddGreys(band.Rows[r], format, usedWidth, columnSums.data());
            CellLine(columnSums, columns, ramp, line);
            text.Add(line);
            if (rowColours) {
                for (int r = 0; r < count; ++r)
                    rowColours->AddRow(band.Rows[r]);
                rowColours->EndLine(*colours);
            }
            if (extras.Listener != nullptr)
                extras.Listener->Line(line, colours != nullptr ? colours->data() + colours->size() -
                                                                     static_cast<size_t>(columns)
                                                               : nullptr);
        }
        y += count;
        if (progress != nullptr)
            progress->RowsDone = y;
    }
    // Checked after the reading, as the whole-bitmap path asks for its rows only once the
    // picture has been decoded.
    if (height < 2)
        throw EInvalidOperation("Scan line index out of range");
    return text;
}
