#pragma once
// Choosing each cell's symbol together with its foreground and background colours (see
// CellPairs.h), as one of the ways of choosing cells: the rows come in colour, each line is
// kept until its neighbours have come (the picture is sharpened across lines), and the cells
// are handed on once the whole picture has been read.

#include "CellChooser.h"
#include "CellPairs.h"

class TwoColourChooser : public CellChooser {
public:
    /// `codes` gives the characters of the symbols' bytes.
    TwoColourChooser(std::shared_ptr<const PairChooser> pairs, const CellCodes& codes);

    CellRows Rows() const override { return CellRows::Colour; }
    bool WholePicture() const override { return true; }
    bool ColoursCells() const override { return true; }
    int Threads() const override { return 0; }
    int64_t MaxCells() const override { return MaxShapeCells; }
    const CellCodes& Codes() const override { return FCodes; }
    std::unique_ptr<CellRun> Start(const CellPicture& picture) const override;

private:
    const std::shared_ptr<const PairChooser> FPairs;
    const CellCodes FCodes;
};
