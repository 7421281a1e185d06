#include "RowPipeline.h"

#include "CharacterRamp.h"
#include "Exception.h"
#include "GreyKernels.h"
#include "RowColours.h"
#include "RowSource.h"
#include "ShapeGreys.h"
#include "ShapeMatch.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

static_assert(RowBand::MaxRows == CellHeight, "a band is one line of cells");

namespace {

// Turns the band of one line's rows into the line's text and cell colours. Every sum is an
// exact integer sum, so the rows may come in any order.
class LineMaker {
public:
    LineMaker(RowSource& source, int strength, const uint8_t* ramp, bool colours)
        : FColumns(source.Width() / CellWidth), FFormat(source.Format()), FRamp(ramp),
          FPalette(source.Palette()), FKernel(strength),
          FColumnSums(static_cast<size_t>(FColumns) * CellWidth) {
        if (FFormat == RowFormat::Indexed8)
            FKernel.SetPalette(source.Palette());
        if (colours)
            FRowColours.emplace(FColumns, FFormat, source.Palette());
    }

    int Columns() const { return FColumns; }

    /// Hands each line's greys to `shapes` instead of sampling the line, for shape matching.
    void KeepGreys(ShapeLines& shapes, bool bottomUp) {
        FShapes = &shapes;
        FBottomUp = bottomUp;
        FLineGreys.resize(static_cast<size_t>(FColumns) * CellWidth * CellHeight);
        // Rows whose palette is the plain greys (a JPEG decoded to its luma) are their own
        // lumas, handed on as they are.
        if (FFormat == RowFormat::Indexed8) {
            uint8_t indices[256], lumas[256];
            for (int i = 0; i < 256; ++i)
                indices[i] = static_cast<uint8_t>(i);
            RowLumas(indices, FFormat, FPalette, 256, lumas);
            FGreyRows = std::equal(indices, indices + 256, lumas);
        }
    }

    // Pixels right of the last full cell change no character, so the kernels skip them.
    void Make(const RowBand& band, int index, std::string& line, std::vector<uint32_t>* colours) {
        const int usedWidth = FColumns * CellWidth;
        if (FShapes != nullptr) {
            KeepBand(band, index);
            line.assign(static_cast<size_t>(FColumns), ' ');
            AddColours(band, colours);
            return;
        }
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
        AddColours(band, colours);
    }

private:
    void AddColours(const RowBand& band, std::vector<uint32_t>* colours) {
        if (!FRowColours)
            return;
        for (int r = 0; r < band.Count; ++r)
            FRowColours->AddRow(band.Rows[r]);
        FRowColours->EndLine(*colours);
    }

    // The band's lumas (no contrast stretch: the matching maps levels its own way) for line
    // `index`; rows from a bottom-up source come bottom row first.
    void KeepBand(const RowBand& band, int index) {
        if (FGreyRows) {
            const uint8_t* rows[CellHeight];
            for (int r = 0; r < band.Count; ++r)
                rows[FBottomUp ? band.Count - 1 - r : r] = band.Rows[r];
            FShapes->AddLine(index, rows);
            return;
        }
        const size_t rowBytes = static_cast<size_t>(FColumns) * CellWidth;
        for (int r = 0; r < band.Count; ++r) {
            const int y = FBottomUp ? band.Count - 1 - r : r;
            RowLumas(band.Rows[r], FFormat, FPalette, FColumns * CellWidth,
                     FLineGreys.data() + static_cast<size_t>(y) * rowBytes);
        }
        FShapes->AddLine(index, FLineGreys.data(), rowBytes);
    }

    const int FColumns;
    const RowFormat FFormat;
    const uint8_t* const FRamp;
    const TRGBQuad* const FPalette;
    GreyKernel FKernel;
    ShapeLines* FShapes = nullptr;
    std::vector<uint8_t> FLineGreys; // one line's rows of plain greys
    bool FBottomUp = false;
    bool FGreyRows = false; // the rows are their own lumas
    // Each column sum takes at most 14 greys of 255, well inside 16 bits.
    std::vector<uint16_t> FColumnSums;
    std::optional<RowColours> FRowColours;
};

// Reads the source's bands in its order and reports each on the progress.
class BandReader {
public:
    BandReader(RowSource& source, ConversionProgress* progress)
        : FSource(source), FProgress(progress) {
        if (FProgress != nullptr) {
            FProgress->RowsDone = 0;
            FProgress->Rows = source.Height();
        }
    }

    bool More() const { return FDone < FSource.Height(); }
    // The next band; `line` the number of the line of cells it makes, -1 for the rows below
    // the last line.
    const RowBand& Next(int& line) {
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
    RowSource& FSource;
    ConversionProgress* const FProgress;
    RowBand FBand;
    int FDone = 0;
};

// The lines of a source whose rows come bottom-up, or of shape matching, which needs the whole
// picture: each made (or its greys kept) as its band comes, all of them handed on top line
// first once every row has been read, so that a source that fails has handed on nothing.
void ConvertWhole(RowSource& source, LineMaker& maker, const RowPipelineExtras& extras,
                  TStringList& text) {
    const int columns = maker.Columns();
    const int lines = source.Height() / CellHeight;
    std::vector<std::string> made(static_cast<size_t>(lines));
    std::optional<ShapeLines> shapes;
    if (extras.Shapes != nullptr) {
        shapes.emplace(*extras.Shapes, columns, lines);
        maker.KeepGreys(*shapes, source.BottomUp());
    }
    std::vector<uint32_t> colours; // in the order the lines came
    BandReader reader(source, extras.Progress);
    while (reader.More()) {
        int line = 0;
        const RowBand& band = reader.Next(line);
        if (line >= 0)
            maker.Make(band, line, made[static_cast<size_t>(line)],
                       extras.Colours != nullptr ? &colours : nullptr);
    }
    if (shapes)
        made = shapes->Finish();
    if (extras.Listener != nullptr)
        extras.Listener->Begin(columns, lines);
    for (int i = 0; i < lines; ++i) {
        text.Add(made[static_cast<size_t>(i)]);
        const uint32_t* lineColours = nullptr;
        if (extras.Colours != nullptr) {
            const int came = source.BottomUp() ? lines - 1 - i : i;
            const auto first = colours.begin() + static_cast<ptrdiff_t>(came) * columns;
            extras.Colours->insert(extras.Colours->end(), first, first + columns);
            lineColours = extras.Colours->data() + extras.Colours->size() - columns;
        }
        if (extras.Listener != nullptr)
            extras.Listener->Line(made[static_cast<size_t>(i)], lineColours);
    }
}

void ConvertTopDown(RowSource& source, LineMaker& maker, const RowPipelineExtras& extras,
                    TStringList& text) {
    const int columns = maker.Columns();
    if (extras.Listener != nullptr)
        extras.Listener->Begin(columns, source.Height() / CellHeight);
    std::string line;
    BandReader reader(source, extras.Progress);
    while (reader.More()) {
        int index = 0;
        const RowBand& band = reader.Next(index);
        if (index < 0)
            continue;
        maker.Make(band, index, line, extras.Colours);
        text.Add(line);
        if (extras.Listener != nullptr)
            extras.Listener->Line(line, extras.Colours != nullptr
                                            ? extras.Colours->data() + extras.Colours->size() -
                                                  static_cast<size_t>(columns)
                                            : nullptr);
    }
}

} // namespace

TStringList ConvertRows(RowSource& source, int strength, const uint8_t* ramp,
                        const RowPipelineExtras& extras) {
    LineMaker maker(source, strength, ramp, extras.Colours != nullptr);
    TStringList text;
    if (source.BottomUp() || extras.Shapes != nullptr)
        ConvertWhole(source, maker, extras, text);
    else
        ConvertTopDown(source, maker, extras, text);
    // Checked after the reading, as the whole-bitmap path asks for its rows only once the
    // picture has been decoded.
    if (extras.OneRowPictures && source.Height() < 1)
        throw EInvalidOperation("the picture has no pixels: it is " +
                                std::to_string(source.Width()) + " x " +
                                std::to_string(source.Height()));
    if (source.Height() < 2 && !extras.OneRowPictures)
        throw EInvalidOperation(ScanLineOutOfRangeMessage);
    return text;
}
