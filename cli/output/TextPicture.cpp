/*
 * Draws the text art as a PNG. Each character's cell of CellWidth x CellHeight coverage values in
 * FInk is mixed between paper and ink into a band of CellHeight pixel rows, and that band goes to
 * PngEncoder row by row as each line comes, so the whole picture is never held. As a listener,
 * Begin sizes the band and makes the encoder, Line draws one text line, and Finish returns the
 * file; Add drives Begin and Line from a whole result. Grey cells are computed once per character
 * code.
 */
#include "TextPicture.h"

#include "CliMessages.h"
#include "Exception.h"
#include "PngEncoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t CellPixels = CellWidth * CellHeight;

// Coverage 0 gives paper and 255 gives ink, rounded. For paper 255, ink 0 and coverage 128: (0 +
// 255 * 127 + 127) / 255 = 127.
uint8_t Mix(int paper, int ink, int coverage) {
    return static_cast<uint8_t>((ink * coverage + paper * (255 - coverage) + 127) / 255);
}

} // namespace

struct TextPicturePng::Glyph {
    GlyphInk Grey{}; // the cell as drawn in the picture's one ink, when not coloured
    // Stays true only when every coverage value is 0, which lets Line skip the cell.
    bool Blank = true;
};

TextPicturePng::TextPicturePng(const std::array<GlyphInk, RampSize>& ink, bool dark, bool coloured)
    : FInk(ink), FDark(dark), FColoured(coloured), FPaper(dark ? 0 : 255) {}

TextPicturePng::~TextPicturePng() = default;

// Built on first use and kept, so repeated characters cost one copy per row. The ink is white on
// dark paper and black on light paper.
const TextPicturePng::Glyph& TextPicturePng::GlyphOf(uint8_t code) {
    std::unique_ptr<Glyph>& glyph = FGlyphs[code];
    if (!glyph) {
        glyph = std::make_unique<Glyph>();
        const GlyphInk& drawn = FInk[code];
        const int ink = FDark ? 255 : 0;
        for (size_t k = 0; k < CellPixels; ++k) {
            glyph->Grey[k] = Mix(FPaper, ink, drawn[k]);
            glyph->Blank &= drawn[k] == 0;
        }
    }
    return *glyph;
}

void TextPicturePng::Begin(int columns, int lines) {
    FBegun = true;
    FColumns = columns;
    FLines = lines;
    FDone = 0;
    // A pixel is one byte in grey and three (red, green, blue) in colour.
    const size_t rowBytes = static_cast<size_t>(columns) * CellWidth * (FColoured ? 3 : 1);
    FRows.assign(rowBytes * CellHeight, FPaper);
    // Dropped first, so a second Begin starts a new file rather than continuing the old one.
    FEncoder.reset();
    // An empty picture fails only when it is asked for, after the conversion's own errors.
    if (columns > 0 && lines > 0)
        FEncoder =
            std::make_unique<PngEncoder>(columns * CellWidth, lines * CellHeight, !FColoured);
}

void TextPicturePng::Line(const std::string& text, const uint32_t* colours) {
    const size_t rowBytes = FRows.size() / CellHeight;
    // Each line starts from bare paper, so the previous line's glyphs do not remain and short
    // lines end in paper.
    std::fill(FRows.begin(), FRows.end(), FPaper);
    // Characters beyond the columns Begin announced are dropped.
    const size_t count = std::min(text.size(), static_cast<size_t>(FColumns));
    for (size_t column = 0; column < count; ++column) {
        const uint8_t code = static_cast<uint8_t>(text[column]);
        const Glyph& glyph = GlyphOf(code);
        if (glyph.Blank)
            continue; // the paper is already there
        // Without colours a cell takes the picture's ink: white on dark paper, black on light.
        const uint32_t colour = colours != nullptr ? colours[column] : (FDark ? 0xFFFFFF : 0);
        const int ink[3] = {static_cast<int>(colour >> 16 & 0xFF),
                            static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour & 0xFF)};
        for (int y = 0; y < CellHeight; ++y) {
            uint8_t* row = FRows.data() + rowBytes * static_cast<size_t>(y);
            const size_t first = static_cast<size_t>(y) * CellWidth;
            // Grey cells copy the precomputed row; coloured cells are mixed per channel, since
            // each cell's colour differs.
            if (!FColoured) {
                std::memcpy(row + CellWidth * column, glyph.Grey.data() + first, CellWidth);
                continue;
            }
            uint8_t* p = row + 3 * CellWidth * column;
            for (int x = 0; x < CellWidth; ++x)
                for (int k = 0; k < 3; ++k)
                    p[3 * x + k] = Mix(FPaper, ink[k], FInk[code][first + static_cast<size_t>(x)]);
        }
    }
    // An empty picture has no encoder; its lines are drawn but written nowhere.
    if (FEncoder)
        for (int y = 0; y < CellHeight; ++y)
            FEncoder->WriteRow(FRows.data() + rowBytes * static_cast<size_t>(y));
    ++FDone;
}

void TextPicturePng::Add(const TStrings& lines, const std::vector<uint32_t>& colours) {
    // The widest line sets the width; shorter lines are padded with paper.
    int columns = 0;
    for (int i = 0; i < lines.Count(); ++i)
        columns = std::max(columns, static_cast<int>(lines.Get(i).size()));
    Begin(columns, lines.Count());
    // Cells beyond the colours given take the picture's ink.
    std::vector<uint32_t> lineColours;
    // A running index into the flat colours: with lines of 3 and 5 characters, the second line
    // starts at colours[3].
    size_t cell = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        if (FColoured) {
            lineColours.assign(line.size(), FDark ? 0xFFFFFF : 0);
            for (size_t j = 0; j < line.size() && cell + j < colours.size(); ++j)
                lineColours[j] = colours[cell + j];
        }
        cell += line.size();
        Line(line, FColoured ? lineColours.data() : nullptr);
    }
}

std::string TextPicturePng::Finish() {
    // Only here does an empty picture fail, after any errors from the conversion itself.
    if (!FEncoder)
        throw Exception(EmptyArtMessage);
    return FEncoder->Finish();
}
