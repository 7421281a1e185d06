#include "RowPipeline.h"

#include "Exception.h"
#include "RowColours.h"
#include "RowSource.h"
#include "ShapeGreys.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

static_assert(RowBand::MaxRows == CellHeight, "a band is one line of cells");

namespace {

// Hands each line's band to the chooser's run as the rows it asked for, top row first, and
// gives the cells their mean colours when the chooser sets none.
class LineFeeder {
public:
    LineFeeder(RowSource& source, const CellChooser& chooser, bool colours)
        : FColumns(source.Width() / CellWidth), FFormat(source.Format()),
          FPalette(source.Palette()), FKind(chooser.Rows()), FBottomUp(source.BottomUp()) {
        CellPicture picture;
        picture.Columns = FColumns;
        picture.Lines = source.Height() / CellHeight;
        picture.Format = FFormat;
        picture.Palette = FPalette;
        picture.Colours = colours;
        FRun = chooser.Start(picture);
        if (colours && !chooser.ColoursCells())
            FRowColours.emplace(FColumns, FFormat, FPalette);
        const size_t rowPixels = static_cast<size_t>(FColumns) * CellWidth;
        if (FKind == CellRows::Luma) {
            // Rows whose palette is the plain greys (a JPEG decoded to its luma) are their own
            // lumas, handed on as they are.
            if (FFormat == RowFormat::Indexed8) {
                uint8_t indices[256], lumas[256];
                for (int i = 0; i < 256; ++i)
                    indices[i] = static_cast<uint8_t>(i);
                RowLumas(indices, FFormat, FPalette, 256, lumas);
                FSourceRows = std::equal(indices, indices + 256, lumas);
            }
            if (!FSourceRows)
                FRows.resize(rowPixels * CellHeight);
        } else if (FKind == CellRows::Colour) {
            FRows.resize(4 * rowPixels * CellHeight);
        } else {
            FSourceRows = true;
        }
    }

    int Columns() const { return FColumns; }
    CellRun& Run() { return *FRun; }

    /// Adds line `index` from its band, and gives `cells` (the line's) their characters when
    /// the chooser hands lines on as they come and their mean colours when it sets none.
    void Add(const RowBand& band, int index, Cell* cells) {
        const uint8_t* rows[CellHeight];
        for (int r = 0; r < band.Count; ++r) {
            const int y = FBottomUp ? band.Count - 1 - r : r;
            rows[y] = FSourceRows ? band.Rows[r] : Converted(band.Rows[r], y);
        }
        FRun->AddLine(index, rows, cells);
        if (!FRowColours)
            return;
        for (int r = 0; r < band.Count; ++r)
            FRowColours->AddRow(band.Rows[r]);
        FLineColours.clear();
        FRowColours->EndLine(FLineColours);
        for (int j = 0; j < FColumns; ++j)
            cells[j].Foreground = FLineColours[static_cast<size_t>(j)];
    }

private:
    // Row `y` of the band as the chooser takes it.
    const uint8_t* Converted(const uint8_t* row, int y) {
        const int width = FColumns * CellWidth;
        if (FKind == CellRows::Luma) {
            uint8_t* lumas = FRows.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            RowLumas(row, FFormat, FPalette, width, lumas);
            return lumas;
        }
        uint8_t* colours = FRows.data() + 4 * static_cast<size_t>(y) * static_cast<size_t>(width);
        const auto put = [colours](int x, uint8_t blue, uint8_t green, uint8_t red) {
            uint8_t* out = colours + 4 * x;
            out[0] = blue;
            out[1] = green;
            out[2] = red;
            out[3] = 255;
        };
        switch (FFormat) {
        case RowFormat::Bgr24:
            for (int x = 0; x < width; ++x)
                put(x, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
            break;
        case RowFormat::Bgrx32:
            for (int x = 0; x < width; ++x)
                put(x, row[4 * x], row[4 * x + 1], row[4 * x + 2]);
            break;
        case RowFormat::Indexed8:
            for (int x = 0; x < width; ++x) {
                const TRGBQuad& colour = FPalette[row[x]];
                put(x, colour.Blue, colour.Green, colour.Red);
            }
            break;
        }
        return colours;
    }

    const int FColumns;
    const RowFormat FFormat;
    const TRGBQuad* const FPalette;
    const CellRows FKind;
    const bool FBottomUp;
    bool FSourceRows = false;   // the source's rows are what the chooser takes
    std::vector<uint8_t> FRows; // one line's rows as the chooser takes them, when not
    std::unique_ptr<CellRun> FRun;
    std::optional<RowColours> FRowColours;
    std::vector<uint32_t> FLineColours;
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

// Hands a made line on to the text, the colours and the listener.
class LineOutput {
public:
    LineOutput(const CellChooser& chooser, const RowPipelineExtras& extras, TStringList& text)
        : FCodes(chooser.Codes()), FExtras(extras), FText(text) {}

    void Put(const Cell* cells, int columns) {
        FLine.resize(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j) {
            const int byte = FCodes.Byte(cells[j].Character);
            FLine[static_cast<size_t>(j)] = static_cast<char>(byte >= 0 ? byte : '?');
        }
        FText.Add(FLine);
        if (FExtras.Colours != nullptr)
            for (int j = 0; j < columns; ++j)
                FExtras.Colours->push_back(cells[j].Foreground);
        if (FExtras.Listener != nullptr)
            FExtras.Listener->Line(cells);
    }

private:
    const CellCodes& FCodes;
    const RowPipelineExtras& FExtras;
    TStringList& FText;
    std::string FLine;
};

// The lines of a source whose rows come bottom-up, or of a chooser that needs the whole
// picture: each line's cells kept (or what the chooser needs of them) as its band comes, all
// of them handed on top line first once every row has been read, so that a source that fails
// has handed on nothing.
void ConvertWhole(RowSource& source, LineFeeder& feeder, bool whole,
                  const RowPipelineExtras& extras, LineOutput& output) {
    const int columns = feeder.Columns();
    const int lines = source.Height() / CellHeight;
    std::vector<Cell> cells(static_cast<size_t>(lines) * static_cast<size_t>(columns));
    BandReader reader(source, extras.Progress);
    while (reader.More()) {
        int line = 0;
        const RowBand& band = reader.Next(line);
        if (line >= 0)
            feeder.Add(band, line, cells.data() + static_cast<size_t>(line) * columns);
    }
    if (whole)
        feeder.Run().Finish();
    if (extras.Listener != nullptr)
        extras.Listener->Begin(columns, lines);
    for (int i = 0; i < lines; ++i) {
        Cell* line = cells.data() + static_cast<size_t>(i) * columns;
        if (whole)
            feeder.Run().TakeLine(i, line);
        output.Put(line, columns);
    }
}

void ConvertTopDown(RowSource& source, LineFeeder& feeder, const RowPipelineExtras& extras,
                    LineOutput& output) {
    const int columns = feeder.Columns();
    if (extras.Listener != nullptr)
        extras.Listener->Begin(columns, source.Height() / CellHeight);
    std::vector<Cell> cells(static_cast<size_t>(columns));
    BandReader reader(source, extras.Progress);
    while (reader.More()) {
        int index = 0;
        const RowBand& band = reader.Next(index);
        if (index < 0)
            continue;
        feeder.Add(band, index, cells.data());
        output.Put(cells.data(), columns);
    }
}

} // namespace

TStringList ConvertRows(RowSource& source, const CellChooser& chooser,
                        const RowPipelineExtras& extras) {
    LineFeeder feeder(source, chooser, extras.Colours != nullptr);
    TStringList text;
    LineOutput output(chooser, extras, text);
    if (source.BottomUp() || chooser.WholePicture())
        ConvertWhole(source, feeder, chooser.WholePicture(), extras, output);
    else
        ConvertTopDown(source, feeder, extras, output);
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
