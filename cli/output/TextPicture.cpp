#include "TextPicture.h"

#include "CliMessages.h"
#include "Exception.h"
#include "PngEncoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t CellPixels = CellWidth * CellHeight;

uint8_t Mix(int paper, int ink, int coverage) {
    return static_cast<uint8_t>((ink * coverage + paper * (255 - coverage) + 127) / 255);
}

} // namespace

struct TextPicturePng::Glyph {
    GlyphInk Grey{}; // the cell as drawn in the picture's one ink, when not coloured
    bool Blank = true;
};

TextPicturePng::TextPicturePng(const std::array<GlyphInk, RampSize>& ink, bool dark, bool coloured,
                               const CellCodes& codes)
    : FInk(ink), FDark(dark), FColoured(coloured), FPaper(dark ? 0 : 255), FCodes(codes) {}

TextPicturePng::~TextPicturePng() = default;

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
    const size_t rowBytes = static_cast<size_t>(columns) * CellWidth * (FColoured ? 3 : 1);
    FRows.assign(rowBytes * CellHeight, FPaper);
    FEncoder.reset();
    // An empty picture fails only when it is asked for, after the conversion's own errors.
    if (columns > 0 && lines > 0)
        FEncoder =
            std::make_unique<PngEncoder>(columns * CellWidth, lines * CellHeight, !FColoured);
}

void TextPicturePng::Line(const Cell* cells) {
    const size_t rowBytes = FRows.size() / CellHeight;
    std::fill(FRows.begin(), FRows.end(), FPaper);
    static const GlyphInk NoInk{};
    for (size_t column = 0; column < static_cast<size_t>(FColumns); ++column) {
        const Cell& cell = cells[column];
        const int code = FCodes.Byte(cell.Character);
        const bool filled = FColoured && cell.Background != TerminalColour;
        if (code < 0 && !filled)
            continue;
        const Glyph& glyph = GlyphOf(static_cast<uint8_t>(std::max(code, 0)));
        if (glyph.Blank && !filled)
            continue; // the paper is already there
        if (!FColoured) {
            for (int y = 0; y < CellHeight; ++y)
                std::memcpy(FRows.data() + rowBytes * static_cast<size_t>(y) + CellWidth * column,
                            glyph.Grey.data() + static_cast<size_t>(y) * CellWidth, CellWidth);
            continue;
        }
        const GlyphInk& drawn = code >= 0 ? FInk[static_cast<size_t>(code)] : NoInk;
        const auto channels = [](uint32_t colour) {
            return std::array<int, 3>{static_cast<int>(colour >> 16 & 0xFF),
                                      static_cast<int>(colour >> 8 & 0xFF),
                                      static_cast<int>(colour & 0xFF)};
        };
        const std::array<int, 3> ink = channels(cell.Foreground != TerminalColour ? cell.Foreground
                                                : FDark                           ? 0xFFFFFF
                                                                                  : 0);
        const std::array<int, 3> paper =
            filled ? channels(cell.Background) : std::array<int, 3>{FPaper, FPaper, FPaper};
        for (int y = 0; y < CellHeight; ++y) {
            uint8_t* p = FRows.data() + rowBytes * static_cast<size_t>(y) + 3 * CellWidth * column;
            const size_t first = static_cast<size_t>(y) * CellWidth;
            for (int x = 0; x < CellWidth; ++x)
                for (int k = 0; k < 3; ++k)
                    p[3 * x + k] = Mix(paper[static_cast<size_t>(k)], ink[static_cast<size_t>(k)],
                                       drawn[first + static_cast<size_t>(x)]);
        }
    }
    if (FEncoder)
        for (int y = 0; y < CellHeight; ++y)
            FEncoder->WriteRow(FRows.data() + rowBytes * static_cast<size_t>(y));
    ++FDone;
}

std::string TextPicturePng::Finish() {
    if (!FEncoder)
        throw Exception(EmptyArtMessage);
    return FEncoder->Finish();
}
