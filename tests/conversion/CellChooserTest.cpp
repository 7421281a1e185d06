// The pipeline's side of a way of choosing cells: each line's rows in the kind the chooser
// asked for, top row first from either order of source, and its cells handed on as it chose
// them, with the mean colours added only where it sets none.
#include "CellChooser.h"
#include "RowPipeline.h"
#include "ShapeGreys.h"
#include "StreamedConversion.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Two columns and five rows beyond the three by three cells, which no chooser should be given.
constexpr int Columns = 3, Lines = 3;
constexpr int Width = Columns * CellWidth + 2, Height = Lines * CellHeight + 5;

// Each channel mixes x and y differently, wrapping past 255, so a row from the wrong place or
// order shows: (2, 1) gives 33, 27 and 61.
TRGBQuad PixelColour(int x, int y) {
    return {static_cast<uint8_t>(x * 13 + y * 7), static_cast<uint8_t>(x * 5 + y * 17),
            static_cast<uint8_t>(x * 29 + y * 3), 0};
}

// A picture of many colours served in a format, top row first or bottom row first.
class TColourSource : public RowSource {
public:
    // Palette entry i is i, 255 - i and 7i, so the indexed kind's colours differ from its indices.
    TColourSource(RowFormat format, bool bottomUp) : FFormat(format), FBottomUp(bottomUp) {
        for (int i = 0; i < 256; ++i)
            FPalette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                           static_cast<uint8_t>(i * 7), 0};
    }
    int Width() const override { return ::Width; }
    int Height() const override { return ::Height; }
    RowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette; }
    bool BottomUp() const override { return FBottomUp; }
    // FDone carries on across calls, so a bottom-up source hands out the picture's last row first
    // and then climbs: with 26 rows, y runs 25, 24 and so on.
    void ReadRows(int count, RowBand& band) override {
        const size_t bytes = static_cast<size_t>(::Width) * BytesPerPixel(FFormat);
        for (int r = 0; r < count; ++r, ++FDone) {
            const int y = FBottomUp ? ::Height - 1 - FDone : FDone;
            uint8_t* row = band.StorageRow(r, bytes);
            Row(y, row);
            band.Rows[r] = row;
        }
        band.Count = count;
    }

    // Row `y` as this source delivers it.
    void Row(int y, uint8_t* row) const {
        for (int x = 0; x < ::Width; ++x) {
            const TRGBQuad colour = PixelColour(x, y);
            switch (FFormat) {
            case RowFormat::Bgr24:
                std::copy(&colour.Blue, &colour.Blue + 3, row + 3 * x);
                break;
            case RowFormat::Bgrx32:
                std::copy(&colour.Blue, &colour.Blue + 3, row + 4 * x);
                row[4 * x + 3] = 99; // means nothing
                break;
            case RowFormat::Indexed8:
                row[x] = static_cast<uint8_t>(x + 3 * y);
                break;
            }
        }
    }
    // Row `y` as a chooser asking for `kind` sees it: the cells' pixels only.
    std::string Seen(int y, CellRows kind) const {
        // Four bytes a pixel is room for the widest of the three formats.
        std::vector<uint8_t> row(static_cast<size_t>(::Width) * 4);
        Row(y, row.data());
        // The spare two columns are cut off here, as the pipeline must cut them.
        const int width = Columns * CellWidth;
        switch (kind) {
        case CellRows::Source:
            return std::string(row.begin(), row.begin() + width * BytesPerPixel(FFormat));
        case CellRows::Luma: {
            std::string lumas(static_cast<size_t>(width), '\0');
            // One luma byte a pixel, reckoned with the same palette the pipeline is given.
            RowLumas(row.data(), FFormat, FPalette, width, reinterpret_cast<uint8_t*>(&lumas[0]));
            return lumas;
        }
        // Four bytes a pixel, blue, green, red and 255, the palette's colour for indexed rows.
        case CellRows::Colour: {
            std::string colours;
            for (int x = 0; x < width; ++x) {
                const TRGBQuad colour =
                    FFormat == RowFormat::Indexed8 ? FPalette[row[x]] : PixelColour(x, y);
                colours += {static_cast<char>(colour.Blue), static_cast<char>(colour.Green),
                            static_cast<char>(colour.Red), '\xFF'};
            }
            return colours;
        }
        }
        return {};
    }

private:
    const RowFormat FFormat;
    const bool FBottomUp;
    TRGBQuad FPalette[256];
    // Rows handed out so far, over every call to ReadRows.
    int FDone = 0;
};

// A cell that no Windows-1252 byte stands for, but for the first of a line; coloured by its
// place when the chooser sets colours.
Cell Chosen(int line, int column, bool colours) {
    Cell cell;
    cell.Character = column == 0 ? U'A' : static_cast<char32_t>(0x2580 + line * Columns + column);
    if (colours) {
        cell.Foreground = static_cast<CellColour>(0x010000 * line + column);
        cell.Background = line == 1 ? TerminalColour : 0xABCDEF;
    }
    return cell;
}

// Keeps every row it is given, by line, and chooses cells by their place.
class TRecordingChooser : public CellChooser {
public:
    TRecordingChooser(CellRows kind, bool whole, bool colours)
        : FKind(kind), FWhole(whole), FColours(colours) {}

    CellRows Rows() const override { return FKind; }
    bool WholePicture() const override { return FWhole; }
    bool ColoursCells() const override { return FColours; }
    int Threads() const override { return 0; }
    int64_t MaxCells() const override { return MaxTextCells; }
    const CellCodes& Codes() const override { return CellCodes::Windows1252(); }
    // The picture counts whole cells only, three by three, whatever the spare pixels.
    std::unique_ptr<CellRun> Start(const CellPicture& picture) const override {
        EXPECT_EQ(picture.Columns, Columns);
        EXPECT_EQ(picture.Lines, Lines);
        return std::make_unique<Run>(*this, picture);
    }

    // Mutable because the chooser is const to the pipeline while its run records through a const
    // reference.
    mutable std::map<int, std::vector<std::string>> Seen; // each line's rows, as given
    mutable bool Finished = false;

private:
    class Run : public CellRun {
    public:
        Run(const TRecordingChooser& chooser, const CellPicture& picture)
            : FChooser(chooser), FPicture(picture) {}
        void AddLine(int index, const uint8_t* const* rows, Cell* cells) override {
            // One byte a pixel for luma, four for colour, and the source's own size for source
            // rows.
            const size_t bytes =
                static_cast<size_t>(Columns * CellWidth) * (FChooser.FKind == CellRows::Luma ? 1
                                                            : FChooser.FKind == CellRows::Colour
                                                                ? 4
                                                                : BytesPerPixel(FPicture.Format));
            std::vector<std::string>& seen = FChooser.Seen[index];
            for (int r = 0; r < CellHeight; ++r)
                seen.emplace_back(reinterpret_cast<const char*>(rows[r]), bytes);
            // A chooser of the whole picture chooses nothing here; its cells come only from
            // TakeLine after Finish.
            if (!FChooser.FWhole)
                Choose(index, cells);
        }
        void Finish() override { FChooser.Finished = true; }
        void TakeLine(int index, Cell* cells) override {
            // Lines must be taken only once every line has been added and the run finished.
            EXPECT_TRUE(FChooser.Finished);
            Choose(index, cells);
        }

    private:
        void Choose(int index, Cell* cells) const {
            for (int j = 0; j < Columns; ++j) {
                const Cell chosen = Chosen(index, j, FChooser.FColours);
                cells[j].Character = chosen.Character;
                // Without colours the run leaves the cells' colours as the pipeline made them,
                // which the mean-colour test depends on.
                if (FChooser.FColours) {
                    cells[j].Foreground = chosen.Foreground;
                    cells[j].Background = chosen.Background;
                }
            }
        }
        const TRecordingChooser& FChooser;
        const CellPicture FPicture;
    };

    const CellRows FKind;
    const bool FWhole, FColours;
};

class TCellRecorder : public LineListener {
public:
    void Begin(int columns, int lines) override {
        EXPECT_EQ(columns, Columns);
        EXPECT_EQ(lines, Lines);
    }
    // Copies the line, since the cells passed in need not outlive the call.
    void Line(const Cell* cells) override { Cells.emplace_back(cells, cells + Columns); }
    std::vector<std::vector<Cell>> Cells;
};

ConversionResult Converted(RowSource& source, std::shared_ptr<const CellChooser> chooser,
                           bool colours, LineListener& listener) {
    ConversionOptions options;
    options.Chooser = std::move(chooser);
    options.Colours = colours;
    options.Listener = &listener;
    return RunConversion(source, options);
}

} // namespace

// Every format, kind of rows, row order, whole or not, and colours or not: 72 conversions.
TEST(CellChooser, GetsEachLinesRowsAsItAskedTopRowFirstAndHandsOnItsCells) {
    for (const RowFormat format : {RowFormat::Bgr24, RowFormat::Bgrx32, RowFormat::Indexed8})
        for (const CellRows kind : {CellRows::Source, CellRows::Luma, CellRows::Colour})
            for (const bool bottomUp : {false, true})
                for (const bool whole : {false, true})
                    for (const bool colours : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "format " << static_cast<int>(format) << ", rows "
                                     << static_cast<int>(kind) << ", bottom-up " << bottomUp
                                     << ", whole " << whole << ", colours " << colours);
                        TColourSource source(format, bottomUp);
                        const auto chooser =
                            std::make_shared<TRecordingChooser>(kind, whole, colours);
                        TCellRecorder recorder;
                        const ConversionResult result =
                            Converted(source, chooser, colours, recorder);

                        // Three lines, each seen once; the five spare rows make no line of their
                        // own.
                        ASSERT_EQ(chooser->Seen.size(), static_cast<size_t>(Lines));
                        for (const auto& [line, rows] : chooser->Seen) {
                            ASSERT_EQ(rows.size(), static_cast<size_t>(CellHeight)) << line;
                            for (int r = 0; r < CellHeight; ++r)
                                EXPECT_EQ(rows[static_cast<size_t>(r)],
                                          source.Seen(line * CellHeight + r, kind))
                                    << line << " " << r;
                        }
                        // Finish is called for whole-picture choosers only.
                        EXPECT_EQ(chooser->Finished, whole);
                        ASSERT_EQ(recorder.Cells.size(), static_cast<size_t>(Lines));
                        std::vector<uint32_t> foregrounds;
                        for (int i = 0; i < Lines; ++i)
                            for (int j = 0; j < Columns; ++j) {
                                const Cell& cell =
                                    recorder.Cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
                                EXPECT_EQ(cell, Chosen(i, j, colours)) << i << " " << j;
                                foregrounds.push_back(cell.Foreground);
                            }
                        // The text's bytes: a character no byte stands for is a question mark.
                        EXPECT_EQ(result.Lines.Text(), "A??\r\nA??\r\nA??\r\n");
                        // The result keeps the foregrounds only when colours were asked for.
                        EXPECT_EQ(result.Colours, colours ? foregrounds : std::vector<uint32_t>());
                    }
}

TEST(CellChooser, CellsOfAChooserThatSetsNoColoursTakeTheirMeanColours) {
    for (const bool bottomUp : {false, true}) {
        TColourSource source(RowFormat::Bgr24, bottomUp);
        // The chooser sets no colours while the options ask for them, so the pipeline must fill in
        // each cell's mean.
        const auto chooser = std::make_shared<TRecordingChooser>(CellRows::Luma, true, false);
        TCellRecorder recorder;
        const ConversionResult result = Converted(source, chooser, true, recorder);
        ASSERT_EQ(result.Colours.size(), static_cast<size_t>(Lines * Columns));
        for (int i = 0; i < Lines; ++i)
            for (int j = 0; j < Columns; ++j) {
                uint32_t sums[3] = {};
                for (int y = i * CellHeight; y < (i + 1) * CellHeight; ++y)
                    for (int x = j * CellWidth; x < (j + 1) * CellWidth; ++x) {
                        const TRGBQuad colour = PixelColour(x, y);
                        sums[0] += colour.Red;
                        sums[1] += colour.Green;
                        sums[2] += colour.Blue;
                    }
                // The sums divide by 98 pixels a cell, rounding half up: a sum of 4950 gives (4950
                // + 49) / 98 = 51.
                const auto mean = [&](int c) { return (sums[c] + 49) / 98; };
                // Packed red, green, blue from the top byte down, as the cells hold their colours.
                const uint32_t expected = mean(0) << 16 | mean(1) << 8 | mean(2);
                const Cell& cell = recorder.Cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
                EXPECT_EQ(cell.Foreground, expected) << i << " " << j;
                // The background stays the terminal's own when the chooser sets none.
                EXPECT_EQ(cell.Background, TerminalColour);
                EXPECT_EQ(result.Colours[static_cast<size_t>(i * Columns + j)], expected);
            }
    }
}
