#pragma once
// Choosing each cell's character by the shape of its light and dark against the font's glyphs
// (see ShapeMatch.h): each line's lumas are scored as they come, on a second thread beside the
// decoding, and the characters chosen once the whole picture's levels are known.

#include "CellChooser.h"
#include "ShapeMatch.h"

class ShapeChooser : public CellChooser {
public:
    /// `codes` gives the characters of the candidates' bytes.
    ShapeChooser(std::shared_ptr<const ShapeMatcher> matcher,
                 const CellCodes& codes = CellCodes::Windows1252());

    CellRows Rows() const override { return CellRows::Luma; }
    bool WholePicture() const override { return true; }
    bool ColoursCells() const override { return false; }
    int Threads() const override { return 1; }
    int64_t MaxCells() const override { return MaxShapeCells; }
    const CellCodes& Codes() const override { return FCodes; }
    std::unique_ptr<CellRun> Start(const CellPicture& picture) const override;

private:
    const std::shared_ptr<const ShapeMatcher> FMatcher;
    const CellCodes FCodes;
};
