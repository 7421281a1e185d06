// Shape matching against the glyphs of the font the art is set in, as a run draws them.
#include "ShapeMatch.h"
#include "ArtFont.h"
#include "CandidateSets.h"
#include "ShapeMatchReference.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>

namespace {

constexpr int Pixels = CellWidth * CellHeight;
using Cell = std::array<float, Pixels>;

std::vector<ShapeCandidate> AsciiGlyphs() {
    static const FontRecord font =
        ArtFontRecord({"Courier New", 11, AsciiCharacters()}, TempFolder());
    std::vector<ShapeCandidate> candidates;
    for (const char c : AsciiCharacters())
        candidates.push_back({static_cast<uint8_t>(c), font.Ink[static_cast<uint8_t>(c)]});
    return candidates;
}

// A cell inked where `inked(x, y)` holds.
Cell Paint(const std::function<bool(int, int)>& inked) {
    Cell cell{};
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
            cell[static_cast<size_t>(y * CellWidth + x)] = inked(x, y) ? 1.0f : 0.0f;
    return cell;
}

float Mean(const Cell& cell) {
    float sum = 0;
    for (const float v : cell)
        sum += v;
    return sum / Pixels;
}

struct KnownCell {
    const char* What;
    Cell Darkness;
    char Expected; // 0: the densest glyph
};

// Strokes where Liberation Mono at 11 pixels draws them: its bar in column 3 from row 2 to 11,
// its slash from the foot of column 0 (row 9) to the top of column 5, its underline on row 11.
std::vector<KnownCell> KnownCells() {
    return {
        {"a vertical bar", Paint([](int x, int y) { return x == 3 && y >= 2 && y <= 11; }), '|'},
        {"a rising edge", Paint([](int x, int y) {
             return y >= 2 && y <= 9 && x == static_cast<int>(std::lround(5 - (y - 2) * 5.0 / 7));
         }),
         '/'},
        {"a falling edge", Paint([](int x, int y) {
             return y >= 2 && y <= 9 && x == static_cast<int>(std::lround(1 + (y - 2) * 5.0 / 7));
         }),
         '\\'},
        {"a line along the foot", Paint([](int, int y) { return y == 11; }), '_'},
        {"a short line across the middle",
         Paint([](int x, int y) { return y == 6 && x >= 1 && x <= 4; }), '-'},
        {"a solid dark cell", Paint([](int, int) { return true; }), 0},
        {"a white cell", Paint([](int, int) { return false; }), ' '},
    };
}

} // namespace

// Each cell, on its own and with the tone its darkness asks, takes the glyph drawn like it.
TEST(ShapeMatch, ACellTakesTheGlyphShapedLikeIt) {
    const std::vector<ShapeCandidate> candidates = AsciiGlyphs();
    const ShapeMatcher matcher(candidates, false);
    const auto densest = std::max_element(
        candidates.begin(), candidates.end(), [](const ShapeCandidate& a, const ShapeCandidate& b) {
            return std::accumulate(a.Ink.begin(), a.Ink.end(), 0) <
                   std::accumulate(b.Ink.begin(), b.Ink.end(), 0);
        });
    for (const KnownCell& known : KnownCells()) {
        const char expected = known.Expected != 0 ? known.Expected : char(densest->Code);
        EXPECT_EQ(char(matcher.Choose(known.Darkness.data(),
                                      Mean(known.Darkness) * matcher.DarkestTone())),
                  expected)
            << known.What;
    }
}

// The same cells side by side in a picture, the levels stretched and tone carried between
// them, and the same in light ink on black.
TEST(ShapeMatch, APictureOfKnownCellsReadsBackTheirGlyphs) {
    const std::vector<KnownCell> known = KnownCells();
    for (const bool light : {false, true}) {
        const ShapeMatcher matcher(AsciiGlyphs(), light);
        const size_t rowBytes = known.size() * CellWidth;
        std::vector<uint8_t> greys(rowBytes * CellHeight);
        for (size_t j = 0; j < known.size(); ++j)
            for (int y = 0; y < CellHeight; ++y)
                for (int x = 0; x < CellWidth; ++x) {
                    const float ink = known[j].Darkness[static_cast<size_t>(y * CellWidth + x)];
                    const uint8_t grey = static_cast<uint8_t>(std::lround(255 * (1 - ink)));
                    greys[static_cast<size_t>(y) * rowBytes + j * CellWidth +
                          static_cast<size_t>(x)] = light ? 255 - grey : grey;
                }
        ShapeLines lines(matcher, static_cast<int>(known.size()), 1);
        lines.AddLine(0, greys.data(), rowBytes);
        const std::vector<std::string> text = lines.Finish();
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].substr(0, 5), "|/\\_-") << (light ? "light ink" : "dark ink");
        EXPECT_EQ(text[0].back(), ' ');
    }
}

// Many lines, scored beside the caller as they come and in any order, each read back whole;
// lines left unfinished are dropped without waiting for anything.
TEST(ShapeMatch, LinesAddedInAnyOrderAreEachScoredOnce) {
    const std::vector<KnownCell> known = KnownCells();
    ShapeWeights weights;
    weights.Diffusion = 0.0f; // so that every line of the same cells reads the same
    weights.Sharpen = 0.0f;
    const ShapeMatcher matcher(AsciiGlyphs(), false, weights);
    const size_t rowBytes = known.size() * CellWidth;
    std::vector<uint8_t> greys(rowBytes * CellHeight);
    for (size_t j = 0; j < known.size(); ++j)
        for (int y = 0; y < CellHeight; ++y)
            for (int x = 0; x < CellWidth; ++x)
                greys[static_cast<size_t>(y) * rowBytes + j * CellWidth + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(std::lround(
                        255 * (1 - known[j].Darkness[static_cast<size_t>(y * CellWidth + x)])));
    constexpr int Lines = 60;
    std::vector<int> order(Lines);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    ShapeLines lines(matcher, static_cast<int>(known.size()), Lines);
    std::vector<uint8_t> reused(greys.size());
    for (const int i : order) {
        reused = greys; // the caller's buffer, overwritten once the line is handed over
        lines.AddLine(i, reused.data(), rowBytes);
        std::fill(reused.begin(), reused.end(), uint8_t{0});
    }
    const std::vector<std::string> text = lines.Finish();
    ASSERT_EQ(text.size(), size_t{Lines});
    for (int i = 0; i < Lines; ++i)
        EXPECT_EQ(text[static_cast<size_t>(i)].substr(0, 5), "|/\\_-") << "line " << i;

    ShapeLines dropped(matcher, static_cast<int>(known.size()), Lines);
    for (int i = 0; i < Lines / 2; ++i)
        dropped.AddLine(i, greys.data(), rowBytes);
}

// The blocked kernel chooses what the plain sum over pixels chooses, for cells of every kind,
// and for candidate counts that fill their blocks and that do not.
TEST(ShapeMatch, TheKernelAgreesWithThePlainSum) {
    std::mt19937 random(25);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<ShapeCandidate> all = AsciiGlyphs();
    for (const size_t count : {size_t{1}, size_t{31}, size_t{32}, size_t{33}, all.size()}) {
        const std::vector<ShapeCandidate> candidates(all.begin(), all.begin() + count);
        const ShapeWeights weights;
        const ShapeMatcher matcher(candidates, false, weights);
        for (int trial = 0; trial < 300; ++trial) {
            Cell cell{};
            // Noise, smooth ramps and sparse strokes, in the 256 levels of a picture's greys.
            const int kind = trial % 3;
            for (int k = 0; k < Pixels; ++k) {
                const float darkness =
                    kind == 0 ? unit(random)
                    : kind == 1
                        ? static_cast<float>(k % CellWidth + k / CellWidth) / 19 * unit(random)
                        : (unit(random) < 0.1f ? 1.0f : 0.0f);
                cell[static_cast<size_t>(k)] = std::round(255 * darkness) / 255;
            }
            const float tone = unit(random) * matcher.DarkestTone();
            std::vector<double> scores;
            const uint8_t expected =
                ReferenceShapeChoice(candidates, weights, cell.data(), tone, &scores);
            const uint8_t chosen = matcher.Choose(cell.data(), tone);
            if (chosen == expected)
                continue;
            // Only a near tie may go either way, the products kept in steps.
            const auto at = [&](uint8_t code) {
                for (size_t i = 0; i < candidates.size(); ++i)
                    if (candidates[i].Code == code)
                        return scores[i];
                return 0.0;
            };
            EXPECT_NEAR(at(chosen), at(expected), 1e-3) << "trial " << trial;
        }
    }
}

namespace {

// The text of a picture of `columns` x `lines` cells, each cell of one grey.
std::vector<std::string> Matched(const ShapeMatcher& matcher, int columns, int lines,
                                 const std::function<uint8_t(int, int)>& grey) {
    const size_t rowBytes = static_cast<size_t>(columns) * CellWidth;
    std::vector<uint8_t> greys(rowBytes * CellHeight);
    ShapeLines text(matcher, columns, lines);
    for (int i = 0; i < lines; ++i) {
        for (int y = 0; y < CellHeight; ++y)
            for (size_t x = 0; x < rowBytes; ++x)
                greys[static_cast<size_t>(y) * rowBytes + x] =
                    grey(static_cast<int>(x / CellWidth), i);
        text.AddLine(i, greys.data(), rowBytes);
    }
    return text.Finish();
}

} // namespace

// A picture most of whose cells share one grey draws that grey with less ink, and its black
// cells as before; a picture of many tones is drawn as it would be without lightening.
TEST(ShapeMatch, OneSharedToneIsDrawnLighter) {
    const std::vector<ShapeCandidate> candidates = AsciiGlyphs();
    std::array<int, 256> ink{};
    for (const ShapeCandidate& candidate : candidates)
        ink[candidate.Code] = std::accumulate(candidate.Ink.begin(), candidate.Ink.end(), 0);
    const auto inkOf = [&](const std::vector<std::string>& text) {
        long sum = 0;
        for (const std::string& line : text)
            for (const char c : line)
                sum += ink[static_cast<uint8_t>(c)];
        return sum;
    };
    ShapeWeights plain;
    plain.Lighten = 0.0f;
    const ShapeMatcher lightened(candidates, false), unlightened(candidates, false, plain);
    constexpr int Columns = 24, Lines = 8;
    struct Case {
        const char* What;
        std::function<uint8_t(int, int)> Grey;
        bool Lighter;
    };
    const std::vector<Case> cases = {
        {"one grey, a few black and white cells",
         [](int column, int line) -> uint8_t {
             return line == 3 && column < 6 ? 0 : line == 5 && column < 6 ? 255 : 150;
         },
         true},
        {"a ramp from black to white",
         [](int column, int) { return static_cast<uint8_t>(column * 255 / (Columns - 1)); }, false},
    };
    for (const Case& known : cases) {
        const std::vector<std::string> light = Matched(lightened, Columns, Lines, known.Grey);
        const std::vector<std::string> plainText = Matched(unlightened, Columns, Lines, known.Grey);
        if (!known.Lighter) {
            EXPECT_EQ(light, plainText) << known.What;
            continue;
        }
        EXPECT_LT(inkOf(light), inkOf(plainText) * 3 / 4) << known.What;
        EXPECT_EQ(light[3].substr(0, 6), plainText[3].substr(0, 6)) << known.What;
        EXPECT_EQ(light[5].substr(0, 6), std::string(6, ' ')) << known.What;
    }
}
