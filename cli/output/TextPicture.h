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

/// Text art as a PNG picture of columns * 7 x lines * 14 pixels, `columns` being the longest
/// line's length, each character drawn with its ink in `ink` (see FontRecord). Dark text on white,
/// or light text on black when `dark`; when coloured, each character takes its cell's colour
/// instead. Greyscale unless coloured.
///
/// The picture is drawn and compressed a line at a time as the lines come, so it is made while
/// the conversion still reads its picture and is never held whole. As a listener it takes the
/// lines of a conversion; Add feeds it lines that are already there.
class TextPicturePng : public LineListener {
public:
    TextPicturePng(const std::array<GlyphInk, RampSize>& ink, bool dark, bool coloured);
    ~TextPicturePng() override;

    void Begin(int columns, int lines) override;
    void Line(const std::string& text, const uint32_t* colours) override;
    /// Begin and Line for all of `lines`; `colours` holds one 0xRRGGBB per character, line by
    /// line (characters beyond it take the picture's ink).
    void Add(const TStrings& lines, const std::vector<uint32_t>& colours);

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
    bool FBegun = false;
    int FColumns = 0, FLines = 0, FDone = 0;
    std::vector<uint8_t> FRows; // one line of cells
    std::array<std::unique_ptr<Glyph>, 256> FGlyphs;
    std::unique_ptr<PngEncoder> FEncoder;
};
