#pragma once
// Two colours per cell: each cell gets a symbol, a foreground and a background, chosen
// together to show the cell's pixels as a terminal draws them: the background fills the cell
// and the symbol's coverage blends the foreground over it. A symbol that splits the cell where
// the picture's edge runs can show any two colours at full strength, which one colour of ink
// on the terminal's own background never can.
//
// For a given symbol the best pair is a least-squares problem of two unknown colours, solved
// in closed form. It is solved in sRGB, the space a terminal blends a glyph's edge in, so the
// model is the drawing itself: in linear light or CIELAB the blend the terminal makes would no
// longer be linear in the two colours, and the pair would be the best for a drawing no one
// sees. Measured, weighing lightness more when ranking symbols gained nothing.
//
// Before choosing, the picture is sharpened (an unsharp mask), since two colours per 7 x 14
// cell lose the detail inside a cell: the mask gives that detail back as stronger contrast at
// the edges that the symbols do draw.

#include "TextGrid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int CellPixels = CellWidth * CellHeight;

/// How much of each pixel of a cell a symbol covers with its foreground, row by row: 0 the
/// background only .. 1 the foreground only.
using SymbolCover = std::array<float, static_cast<size_t>(CellPixels)>;

/// The coverage of a character that terminals draw themselves, filling exact parts of the
/// cell: the block elements U+2580..U+259F (shades as even coverage of 1/4, 1/2, 3/4) and the
/// sextants U+1FB00..U+1FB3B, a pixel cut by an edge covered by the share of it inside.
/// Nothing for any other character.
std::optional<SymbolCover> TerminalDrawnCover(char32_t code);

/// One symbol the chooser may take: the byte the line holds for it, and its coverage.
struct PairSymbol {
    uint8_t Code = ' ';
    SymbolCover Cover{};
};

/// A chosen cell: its symbol's byte and its two colours, 0xRRGGBB.
struct PairCell {
    uint8_t Code = ' ';
    uint32_t Foreground = 0;
    uint32_t Background = 0;
};

/// The colours a pair may take: any (an empty list), or those of a terminal's palette.
class PairChooser {
public:
    /// Takes 1 to 256 symbols; `palette` (0xRRGGBB) empty for 24-bit colour.
    explicit PairChooser(const std::vector<PairSymbol>& symbols,
                         std::vector<uint32_t> palette = {});

    /// The best symbol and pair for one cell of CellPixels pixels, red, green, blue each 0..1,
    /// row by row. Equal pixels choose alike on every processor.
    PairCell Choose(const float* rgb) const;

    int Count() const { return static_cast<int>(FCodes.size()); }
    /// Whether the pairs are chosen among a palette's colours.
    bool Paletted() const { return !FPalette.empty(); }
    size_t PaletteSize() const { return FPaletteRgb.size(); }
    /// The share of the cell that the symbol of byte `code` covers, 0..1.
    float MeanCover(uint8_t code) const { return FMeanCovers[code]; }

private:
    struct Scratch;
    // The symbols that differ: one of each cover and of its complement, one flat one.
    std::vector<uint8_t> FCodes;
    bool FFlat = false;                  // the first symbol is the flat one
    std::vector<float> FCovers;          // pixel by pixel, then symbol: FCovers[k * count + s]
    std::vector<float> FG00, FG01, FG11; // each symbol's sums of (1-c)^2, c(1-c), c^2
    std::vector<float> FI00, FI01, FI11; // and their inverse; all 0 for a flat cover
    std::vector<float> FPalette;         // red, green, blue 0..1
    std::vector<uint32_t> FPaletteRgb;
    std::array<float, 256> FMeanCovers{};
};

/// The names of the colours the two-colour cells may take at a terminal's depth: xterm's 256
/// colours past the first 16 (the cube and the greys, as the colour sequences write them), or
/// the 16 as xterm shows them by default.
std::vector<uint32_t> XtermCube256();
std::vector<uint32_t> Xterm16();

/// Lines of cells chosen as the picture's rows come, a line at a time, in any order of lines:
/// each line is sharpened with its neighbours, so it is chosen once the lines above and below
/// it have come, and kept only until its neighbours are chosen.
class PairLines {
public:
    /// `threads`: how many may choose at once (1 on the caller's thread alone).
    PairLines(const PairChooser& chooser, int columns, int lines, int threads = 1);
    ~PairLines();
    PairLines(const PairLines&) = delete;
    PairLines& operator=(const PairLines&) = delete;

    /// Line `index` (0 the top) from CellHeight rows of pixels, red, green, blue bytes,
    /// columns * CellWidth each, top row first; copied.
    void AddLine(int index, const uint8_t* const* rows);

    /// The cells, line by line, once every line has come; a line never added is blank.
    std::vector<PairCell> Finish();

private:
    void ChooseReady();
    void ChooseLine(int index);

    const PairChooser& FChooser;
    const int FColumns, FLines, FThreads;
    std::vector<std::vector<float>> FRows; // each line's pixels while they are needed
    std::vector<bool> FCame, FChosen;
    std::vector<PairCell> FCells;
    // What a palette's colours missed, carried on to the next line chosen when it is the one
    // below (or above, for lines chosen bottom first): red, green, blue of each cell.
    std::vector<float> FCarried;
    int FCarriedTo = -1;
};
