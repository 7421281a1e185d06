/*
 * Adapts shape matching to CellRun: AddLine hands each line of lumas to ShapeLines and leaves its
 * cells alone, Finish chooses every line at once, and TakeLine then writes each chosen byte's
 * character, so TakeLine only works after Finish.
 */
#include "ShapeChooser.h"

#include <string>
#include <vector>

namespace {

class ShapeRun : public CellRun {
public:
    ShapeRun(const ShapeMatcher& matcher, const CellCodes& codes, const CellPicture& picture)
        : FCodes(codes), FLines(matcher, picture.Columns, picture.Lines) {}

    void AddLine(int index, const uint8_t* const* rows, Cell* /*cells*/) override {
        FLines.AddLine(index, rows);
    }
    void Finish() override { FChosen = FLines.Finish(); }
    void TakeLine(int index, Cell* cells) override {
        const std::string& line = FChosen[static_cast<size_t>(index)];
        for (size_t j = 0; j < line.size(); ++j)
            cells[j].Character = FCodes.Character(static_cast<uint8_t>(line[j]));
    }

private:
    const CellCodes& FCodes;
    ShapeLines FLines;
    std::vector<std::string> FChosen;
};

} // namespace

ShapeChooser::ShapeChooser(std::shared_ptr<const ShapeMatcher> matcher, const CellCodes& codes)
    : FMatcher(std::move(matcher)), FCodes(codes) {}

std::unique_ptr<CellRun> ShapeChooser::Start(const CellPicture& picture) const {
    // The run keeps references to this chooser's matcher and codes, so it must not outlive the
    // chooser.
    return std::make_unique<ShapeRun>(*FMatcher, FCodes, picture);
}
