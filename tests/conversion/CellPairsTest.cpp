// Two colours per cell: the coverage of the symbols terminals draw, the pair chosen for a cell,
// and lines of cells chosen as they come.
#include "CellPairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Pixels = std::vector<float>; // a cell's red, green, blue, 0..1, row by row

struct Rgb {
    float R, G, B;
};

Rgb Of(uint32_t colour) {
    return {static_cast<float>(colour >> 16 & 0xFF) / 255,
            static_cast<float>(colour >> 8 & 0xFF) / 255, static_cast<float>(colour & 0xFF) / 255};
}

// A cell painted `inside` where `in(x, y)` holds and `outside` elsewhere.
template <typename Inside> Pixels Painted(Rgb inside, Rgb outside, Inside in) {
    Pixels cell;
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x) {
            const Rgb c = in(x, y) ? inside : outside;
            cell.insert(cell.end(), {c.R, c.G, c.B});
        }
    return cell;
}

// The cell as a terminal shows it: the background, the symbol's coverage blending the
// foreground over it.
Pixels Drawn(const PairCell& cell, const SymbolCover& cover) {
    const Rgb f = Of(cell.Foreground), b = Of(cell.Background);
    Pixels out;
    for (float c : cover)
        out.insert(out.end(),
                   {b.R + c * (f.R - b.R), b.G + c * (f.G - b.G), b.B + c * (f.B - b.B)});
    return out;
}

float Error(const Pixels& a, const Pixels& b) {
    float e = 0;
    for (size_t i = 0; i < a.size(); ++i)
        e += (a[i] - b[i]) * (a[i] - b[i]);
    return e;
}

// The symbols of the default set: a space, the block elements and the sextants, each on the
// byte of its place in the list.
std::vector<char32_t> Codes() {
    std::vector<char32_t> codes = {U' '};
    for (char32_t c = 0x2580; c <= 0x259F; ++c)
        codes.push_back(c);
    for (char32_t c = 0x1FB00; c <= 0x1FB3B; ++c)
        codes.push_back(c);
    return codes;
}

std::vector<PairSymbol> Symbols() {
    std::vector<PairSymbol> symbols;
    const std::vector<char32_t> codes = Codes();
    for (size_t i = 0; i < codes.size(); ++i) {
        PairSymbol symbol;
        symbol.Code = static_cast<uint8_t>(i);
        symbol.Cover = codes[i] == U' ' ? SymbolCover{} : *TerminalDrawnCover(codes[i]);
        symbols.push_back(symbol);
    }
    return symbols;
}

SymbolCover CoverOf(uint8_t code) {
    const char32_t c = Codes()[code];
    return c == U' ' ? SymbolCover{} : *TerminalDrawnCover(c);
}

} // namespace

// Terminals fill exact parts of the cell; a pixel that an edge cuts (the middle column, at
// 3.5 pixels, and the rows at thirds and eighths of 14) is covered by its share inside.
TEST(CellPairs, TerminalDrawnSymbolsCoverExactPartsOfTheCell) {
    struct Case {
        char32_t Code;
        double Area;      // the share of the cell covered
        int X, Y;         // one pixel
        float PixelCover; // and its cover
    };
    const std::vector<Case> cases = {
        {0x2580, 0.5, 0, 6, 1.0f}, // upper half: rows 0..6
        {0x2580, 0.5, 0, 7, 0.0f},
        {0x2584, 0.5, 6, 7, 1.0f},          // lower half
        {0x258C, 0.5, 3, 0, 0.5f},          // left half: the middle column halved
        {0x2590, 0.5, 4, 13, 1.0f},         // right half
        {0x2581, 1.0 / 8, 0, 12, 0.75f},    // lower eighth: 1.75 rows
        {0x2588, 1.0, 3, 7, 1.0f},          // full block
        {0x2591, 0.25, 5, 5, 0.25f},        // light shade: even
        {0x2596, 0.25, 0, 13, 1.0f},        // lower left quadrant
        {0x259A, 0.5, 6, 13, 1.0f},         // upper left and lower right
        {0x1FB00, 1.0 / 6, 0, 4, 2.0f / 3}, // sextant 1: the top left third, 4.67 rows
        {0x1FB00, 1.0 / 6, 3, 0, 0.5f},
        {0x1FB3B, 5.0 / 6, 6, 0, 1.0f}, // the last sextant: all but the top left
        {0x1FB3B, 5.0 / 6, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const std::optional<SymbolCover> cover = TerminalDrawnCover(c.Code);
        ASSERT_TRUE(cover) << std::hex << c.Code;
        const double area = std::accumulate(cover->begin(), cover->end(), 0.0) / CellPixels;
        EXPECT_NEAR(area, c.Area, 1e-5) << std::hex << c.Code;
        EXPECT_NEAR((*cover)[static_cast<size_t>(c.Y * CellWidth + c.X)], c.PixelCover, 1e-5)
            << std::hex << c.Code << " at " << c.X << "," << c.Y;
    }
    for (const char32_t other :
         {U'A', U' ', char32_t{0x257F}, char32_t{0x25A0}, char32_t{0x1FB3C}, char32_t{0x2800}})
        EXPECT_FALSE(TerminalDrawnCover(other)) << std::hex << other;
}

// A cell split as a symbol splits it is drawn exactly, whatever the two colours (but for their
// rounding to bytes): the background where the symbol leaves it, the foreground where it
// covers, the pixels its edges cut mixed alike.
TEST(CellPairs, ACellSplitAsASymbolSplitsItIsDrawnExactly) {
    const Rgb red{0.8f, 0.1f, 0.1f}, blue{0.0f, 0.2f, 1.0f}, cream{1.0f, 0.95f, 0.8f};
    struct Case {
        char32_t Code;
        Rgb Covered, Left;
    };
    const std::vector<Case> cases = {
        {0x2580, red, blue},    {0x2596, cream, red}, {0x259E, blue, cream}, {0x1FB0C, red, cream},
        {0x1FB2D, cream, blue}, {0x2583, blue, red},  {0x258D, cream, blue}, {0x2590, red, cream},
    };
    const PairChooser chooser(Symbols());
    for (const Case& c : cases) {
        const SymbolCover cover = *TerminalDrawnCover(c.Code);
        Pixels cell;
        for (float k : cover)
            cell.insert(cell.end(), {c.Left.R + k * (c.Covered.R - c.Left.R),
                                     c.Left.G + k * (c.Covered.G - c.Left.G),
                                     c.Left.B + k * (c.Covered.B - c.Left.B)});
        const PairCell chosen = chooser.Choose(cell.data());
        EXPECT_LT(Error(Drawn(chosen, CoverOf(chosen.Code)), cell), 2e-3f) << std::hex << c.Code;
    }
    const Pixels one = Painted(red, red, [](int, int) { return true; });
    const PairCell flat = chooser.Choose(one.data());
    EXPECT_EQ(flat.Code, 0) << "one colour is a space on its background";
    EXPECT_EQ(flat.Background, 0xcc1a1au);
}

// At a terminal's depth the pair is chosen among its colours, never worse than the free answer
// rounded to the nearest colours afterwards; a colour the palette has is kept.
TEST(CellPairs, PalettePairsAreChosenAmongThePalettesColours) {
    const std::vector<PairSymbol> symbols = Symbols();
    const PairChooser free(symbols);
    for (const std::vector<uint32_t>& palette : {XtermCube256(), Xterm16()}) {
        const PairChooser chooser(symbols, palette);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int trial = 0; trial < 40; ++trial) {
            // Two colours split along a random symbol's edge, with a little noise.
            const SymbolCover& split =
                symbols[1 + static_cast<size_t>(trial) % (symbols.size() - 1)].Cover;
            const Rgb a{unit(random), unit(random), unit(random)},
                b{unit(random), unit(random), unit(random)};
            Pixels cell;
            for (float c : split)
                for (const float v :
                     {b.R + c * (a.R - b.R), b.G + c * (a.G - b.G), b.B + c * (a.B - b.B)})
                    cell.push_back(std::clamp(v + 0.05f * (unit(random) - 0.5f), 0.0f, 1.0f));
            const PairCell chosen = chooser.Choose(cell.data());
            for (const uint32_t colour : {chosen.Foreground, chosen.Background})
                EXPECT_NE(std::find(palette.begin(), palette.end(), colour), palette.end());
            PairCell rounded = free.Choose(cell.data());
            auto nearest = [&](uint32_t colour) {
                const Rgb c = Of(colour);
                return *std::min_element(
                    palette.begin(), palette.end(), [&](uint32_t p, uint32_t q) {
                        const Rgb x = Of(p), y = Of(q);
                        return std::pow(x.R - c.R, 2) + std::pow(x.G - c.G, 2) +
                                   std::pow(x.B - c.B, 2) <
                               std::pow(y.R - c.R, 2) + std::pow(y.G - c.G, 2) +
                                   std::pow(y.B - c.B, 2);
                    });
            };
            rounded.Foreground = nearest(rounded.Foreground);
            rounded.Background = nearest(rounded.Background);
            EXPECT_LE(Error(Drawn(chosen, CoverOf(chosen.Code)), cell),
                      Error(Drawn(rounded, CoverOf(rounded.Code)), cell) + 1e-4f)
                << palette.size() << " colours, trial " << trial;
        }
        const Pixels grey = Painted(Of(palette[5]), Of(palette[5]), [](int, int) { return true; });
        EXPECT_EQ(chooser.Choose(grey.data()).Background, palette[5]);
    }
}

// Lines come in any order and are chosen once their neighbours are there; a picture of one
// colour stays that colour through the sharpening, and a line that never came stays blank.
TEST(CellPairs, LinesChooseAlikeInAnyOrder) {
    const int columns = 3, lines = 4;
    const size_t width = static_cast<size_t>(columns) * CellWidth * 3;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(lines * CellHeight),
                                           std::vector<uint8_t>(width));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t i = 0; i < width; ++i)
            rows[y][i] = static_cast<uint8_t>((y * 37 + i * 11 + (i % 3) * 50) % 256);
    auto line = [&](int index) {
        std::vector<const uint8_t*> pointers;
        for (int r = 0; r < CellHeight; ++r)
            pointers.push_back(rows[static_cast<size_t>(index * CellHeight + r)].data());
        return pointers;
    };
    const PairChooser chooser(Symbols());
    PairLines down(chooser, columns, lines), up(chooser, columns, lines);
    for (int i = 0; i < lines; ++i) {
        down.AddLine(i, line(i).data());
        up.AddLine(lines - 1 - i, line(lines - 1 - i).data());
    }
    const std::vector<PairCell> a = down.Finish(), b = up.Finish();
    ASSERT_EQ(a.size(), static_cast<size_t>(columns * lines));
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Code, b[i].Code) << i;
        EXPECT_EQ(a[i].Foreground, b[i].Foreground) << i;
        EXPECT_EQ(a[i].Background, b[i].Background) << i;
    }

    for (auto& row : rows)
        for (size_t i = 0; i < width; i += 3) {
            row[i] = 30;
            row[i + 1] = 140;
            row[i + 2] = 250;
        }
    PairLines flat(chooser, columns, lines);
    for (int i : {0, 1, 3})
        flat.AddLine(i, line(i).data());
    const std::vector<PairCell> cells = flat.Finish();
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool missing = i / columns == 2;
        EXPECT_EQ(cells[i].Background, missing ? 0u : 0x1e8cfau) << i;
        EXPECT_EQ(cells[i].Code, missing ? PairCell{}.Code : 0) << i;
    }
}

// At a palette's colours what one cell misses is carried to the next, so that an area of a
// colour the palette lacks shows it on the whole, its cells differing, rather than every cell
// taking the one nearest pair.
TEST(CellPairs, PaletteCellsCarryWhatTheyMissToTheirNeighbours) {
    const int columns = 8, lines = 6;
    const uint8_t orange[3] = {230, 140, 40};
    std::vector<uint8_t> row(static_cast<size_t>(columns) * CellWidth * 3);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = orange[i % 3];
    const std::vector<const uint8_t*> rows(CellHeight, row.data());
    const PairChooser chooser(Symbols(), Xterm16());
    PairLines picture(chooser, columns, lines);
    for (int i = 0; i < lines; ++i)
        picture.AddLine(i, rows.data());
    const std::vector<PairCell> cells = picture.Finish();
    float mean[3] = {0, 0, 0};
    for (const PairCell& cell : cells) {
        const SymbolCover drawn = CoverOf(cell.Code);
        const float cover = std::accumulate(drawn.begin(), drawn.end(), 0.0f) / CellPixels;
        const Rgb f = Of(cell.Foreground), b = Of(cell.Background);
        mean[0] += (b.R + cover * (f.R - b.R)) / static_cast<float>(cells.size());
        mean[1] += (b.G + cover * (f.G - b.G)) / static_cast<float>(cells.size());
        mean[2] += (b.B + cover * (f.B - b.B)) / static_cast<float>(cells.size());
    }
    // Not exactly: only six tenths of what each cell misses is carried.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mean[c] * 255, orange[c], 36) << "channel " << c;
    // Every cell alike would be the one nearest pair, each cell on its own.
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const PairCell& cell) {
        return cell.Foreground != cells[0].Foreground || cell.Background != cells[0].Background ||
               cell.Code != cells[0].Code;
    }));
}
