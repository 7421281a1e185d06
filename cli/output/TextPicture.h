#pragma once
// Text art as a picture: every character drawn in its font in its own 7 x 14 pixel cell.

#include "FontRecord.h"
#include "LineListener.h"
#include "Strings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PngEncoder;

/// Text art as a PNG picture of columns * 7 x lines * 14 pixels, each cell's character drawn
/// with the ink `ink` keeps for the byte `codes` gives it (see FontRecord; a character without
/// one shows nothing). Dark text on white, or light text on black when `dark`; when coloured,
/// each cell is filled with its background and its character drawn in its foreground, either
/// of which the terminal's own leaves the picture's. Greyscale unless coloured.
///
/// The picture is drawn and compressed a line at a time as the lines come, so it is made while
/// the conversion still reads its picture and is never held whole.
class TextPicturePng : public LineListener {
public:
    TextPicturePng(const std::array<GlyphInk, RampSize>& ink, bool dark, bool coloured,
                   const CellCodes& codes = CellCodes::Windows1252());
    ~TextPicturePng() override;

    void Begin(int columns, int lines) override;
    void Line(const Cell* cells) override;

    /// Whether every line Begin announced has come.
    bool Complete() const { return FBegun && FDone == FLines; }
    /// The PNG file once Complete. Fails with "The text art is empty; there is no picture to
    /// write" for a picture without pixels.
    std::string Finish();

private:
    struct Glyph;
    const Glyph& GlyphOf(uint8_t code);

    const std::array<GlyphInk, RampSize> FInk;
    const bool FDark, FColoured;
    const uint8_t FPaper;
    const CellCodes FCodes;
    bool FBegun = false;
    int FColumns = 0, FLines = 0, FDone = 0;
    std::vector<uint8_t> FRows; // one line of cells
    std::array<std::unique_ptr<Glyph>, 256> FGlyphs;
    std::unique_ptr<PngEncoder> FEncoder;
};
