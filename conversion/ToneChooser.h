#pragma once
// Choosing each cell's character by its tone: the mean of its greys after the contrast stretch
// (see GreyKernel), looked up in a ramp of 256 characters. The window program's way, and the
// command line's default; each line is chosen as its rows come.

#include "CellChooser.h"
#include "CharacterRamp.h"

/// The strength of the contrast stretch in front of the cell sampling.
constexpr int ConversionContrast = 40;

class ToneChooser : public CellChooser {
public:
    /// `ramp`: the character of each grey level, as bytes that `codes` gives the characters
    /// of; `strength`: of the contrast stretch, 0..MaxContrastStrength.
    explicit ToneChooser(const CharacterRamp& ramp = CourierRamp(),
                         const CellCodes& codes = CellCodes::Windows1252(),
                         int strength = ConversionContrast);

    /// The window program's: CharRamp's Windows-1252 characters at ConversionContrast.
    static const std::shared_ptr<const CellChooser>& Window();

    CellRows Rows() const override { return CellRows::Source; }
    bool WholePicture() const override { return false; }
    bool ColoursCells() const override { return false; }
    int Threads() const override { return 0; }
    int64_t MaxCells() const override { return MaxTextCells; }
    const CellCodes& Codes() const override { return FCodes; }
    std::unique_ptr<CellRun> Start(const CellPicture& picture) const override;

private:
    const CharacterRamp FRamp;
    const CellCodes FCodes;
    const int FStrength;
};
