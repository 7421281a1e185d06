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

// Turns the band of one line's rows into the line's text and cell colours. Every sum is an
// exact integer sum, so the rows may come in any order.
class TLineMaker {
public:
    TLineMaker(TRowSource& source, int strength, const uint8_t* ramp, bool colours)
        : FColumns(source.Width() / CellWidth), FFormat(source.Format()), FRamp(ramp),
          FKernel(strength), FColumnSums(static_cast<size_t>(FColumns) * CellWidth) {
        if (FFormat == TRowFormat::Indexed8)
            FKernel.SetPalette(source.Palette());
        if (colours)
            FRowColours.emplace(FColumns, FFormat, source.Palette());
    }

    int Columns() const { return FColumns; }

    // Pixels right of the last full cell change no character, so the kernels skip them.
    void Make(const TRowBand& band, std::string& line, std::vector<uint32_t>* colours) {
        const int usedWidth = FColumns * CellWidth;
        std::fill(FColumnSums.begin(), FColumnSums.end(), uint16_t{0});
        for (int r = 0; r < band.Count; ++r)
            FKernel.AddGreys(band.Rows[r], FFormat, usedWidth, FColumnSums.data());
        line.resize(static_cast<size_t>(FColumns));
        const uint16_t* sums = FColumnSums.data();
        for (int j = 0; j < FColumns; ++j, sums += CellWidth) {
            uint32_t cell = 0;
            for (int k = 0; k < CellWidth; ++k)
                cell += sums[k];
            line[static_cast<size_t>(j)] = static_cast<char>(CellCharacter(cell, FRamp));
        }
        if (FRowColours) {
            for (int r = 0; r < band.Count; ++r)
                FRowColours->AddRow(band.Rows[r]);
            FRowColours->EndLine(*colours);
        }
    }

private:
    const int FColumns;
    const TRowFormat FFormat;
    const uint8_t* const FRamp;
    TGreyKernel FKernel;
    // Each column sum takes at most 14 greys of 255, well inside 16 bits.
    std::vector<uint16_t> FColumnSums;
    std::optional<TRowColours> FRowColours;
};

// Reads the source's bands in its order and reports each on the progress.
class TBandReader {
public:
    TBandReader(TRowSource& source, ConversionProgress* progress)
        : FSource(source), FProgress(progress) {
        if (FProgress != nullptr) {
            FProgress->RowsDone = 0;
            FProgress->Rows = source.Height();
        }
    }

    bool More() const { return FDone < FSource.Height(); }
    // The next band; `line` the number of the line of cells it makes, -1 for the rows below
    // the last line.
    const TRowBand& Next(int& line) {
        const int height = FSource.Height();
        const bool bottomUp = FSource.BottomUp();
        const int count = NextBandRows(height, FDone, bottomUp);
        const int top = bottomUp ? height - FDone - count : FDone;
        FSource.ReadRows(count, FBand);
        FDone += count;
        if (FProgress != nullptr)
            FProgress->RowsDone = FDone;
        line = count == CellHeight ? top / CellHeight : -1;
        return FBand;
    }

private:
    TRowSource& FSource;
    ConversionProgress* const FProgress;
    TRowBand FBand;
    int FDone = 0;
};

// The lines of a source whose rows come bottom-up: each made as its band comes, all of them
// handed on top line first once every row has been read, so that a source that fails has
// handed on nothing.
void ConvertBottomUp(TRowSource& source, TLineMaker& maker, const RowPipelineExtras& extras,
                     TStringList& text) {
    const int columns = maker.Columns();
    const int lines = source.Height() / CellHeight;
    std::vector<std::string> made(static_cast<size_t>(lines));
    std::vector<uint32_t> colours; // bottom line first
    TBandReader reader(source, extras.Progress);
    while (reader.More()) {
        int line = 0;
        const TRowBand& band = reader.Next(line);
        if (line >= 0)
            maker.Make(band, made[static_cast<size_t>(line)],
                       extras.Colours != nullptr ? &colours : nullptr);
    }
    if (extras.Listener != nullptr)
        extras.Listener->Begin(columns, lines);
    for (int i = 0; i < lines; ++i) {
        text.Add(made[static_cast<size_t>(i)]);
        const uint32_t* lineColours = nullptr;
        if (extras.Colours != nullptr) {
            const auto first = colours.begin() + static_cast<ptrdiff_t>(lines - 1 - i) * columns;
            extras.Colours->insert(extras.Colours->end(), first, first + columns);
            lineColours = extras.Colours->data() + extras.Colours->size() - columns;
        }
        if (extras.Listener != nullptr)
            extras.Listener->Line(made[static_cast<size_t>(i)], lineColours);
    }
}

void ConvertTopDown(TRowSource& source, TLineMaker& maker, const RowPipelineExtras& extras,
                    TStringList& text) {
    const int columns = maker.Columns();
    if (extras.Listener != nullptr)
        extras.Listener->Begin(columns, source.Height() / CellHeight);
    std::string line;
    TBandReader reader(source, extras.Progress);
    while (reader.More()) {
        int index = 0;
        const TRowBand& band = reader.Next(index);
        if (index < 0)
            continue;
        maker.Make(band, line, extras.Colours);
        text.Add(line);
        if (extras.Listener != nullptr)
            extras.Listener->Line(line, extras.Colours != nullptr
                                            ? extras.Colours->data() + extras.Colours->size() -
                                                  static_cast<size_t>(columns)
                                            : nullptr);
    }
}

} // namespace

TStringList ConvertRows(TRowSource& source, int strength, const uint8_t* ramp,
                        const RowPipelineExtras& extras) {
    TLineMaker maker(source, strength, ramp, extras.Colours != nullptr);
    TStringList text;
    if (source.BottomUp())
        ConvertBottomUp(source, maker, extras, text);
    else
        ConvertTopDown(source, maker, extras, text);
    // Checked after the reading, as the whole-bitmap path asks for its rows only once the
    // picture has been decoded.
    if (source.Height() < (extras.OneRowPictures ? 1 : 2))
        throw EInvalidOperation("Scan line index out of range");
    return text;
}
