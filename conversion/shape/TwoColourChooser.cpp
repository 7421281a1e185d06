/*
 * Connects PairLines to the cell pipeline. Each line's blue, green, red and alpha rows are
 * repacked as red, green, blue and added to PairLines. Once Finish has chosen every cell, TakeLine
 * copies each cell's character and colours out line by line.
 */
#include "TwoColourChooser.h"

#include <vector>

namespace {

class TwoColourRun : public CellRun {
public:
    // The run holds a reference to the chooser's codes, so it must not outlive the chooser that
    // started it; FRgb holds one line: CellHeight rows of Columns * CellWidth pixels, three bytes
    // each.
    TwoColourRun(const PairChooser& pairs, const CellCodes& codes, const CellPicture& picture)
        : FCodes(codes), FColumns(picture.Columns), FLines(pairs, picture.Columns, picture.Lines),
          FRgb(static_cast<size_t>(picture.Columns) * CellWidth * 3 * CellHeight) {}

    // The pipeline gives blue, green, red and alpha; the pairs take red, green, blue.
    void AddLine(int index, const uint8_t* const* rows, Cell* /*cells*/) override {
        const size_t pixels = static_cast<size_t>(FColumns) * CellWidth;
        const uint8_t* rgbRows[CellHeight];
        for (int r = 0; r < CellHeight; ++r) {
            // Alpha is dropped, and FRgb is overwritten by every line added.
            uint8_t* out = FRgb.data() + static_cast<size_t>(r) * pixels * 3;
            const uint8_t* in = rows[r];
            for (size_t x = 0; x < pixels; ++x, in += 4, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            rgbRows[r] = FRgb.data() + static_cast<size_t>(r) * pixels * 3;
        }
        FLines.AddLine(index, rgbRows);
    }
    void Finish() override { FChosen = FLines.Finish(); }
    void TakeLine(int index, Cell* cells) override {
        const PairCell* chosen = FChosen.data() + static_cast<size_t>(index) * FColumns;
        for (int j = 0; j < FColumns; ++j) {
            cells[j].Character = FCodes.Character(chosen[j].Code);
            cells[j].Foreground = chosen[j].Foreground;
            cells[j].Background = chosen[j].Background;
        }
    }

private:
    const CellCodes& FCodes;
    const int FColumns;
    PairLines FLines;
    std::vector<uint8_t> FRgb; // one line's rows as red, green, blue
    std::vector<PairCell> FChosen;
};

} // namespace

TwoColourChooser::TwoColourChooser(std::shared_ptr<const PairChooser> pairs, const CellCodes& codes)
    : FPairs(std::move(pairs)), FCodes(codes) {}

std::unique_ptr<CellRun> TwoColourChooser::Start(const CellPicture& picture) const {
    return std::make_unique<TwoColourRun>(*FPairs, FCodes, picture);
}
