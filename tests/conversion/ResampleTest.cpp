/*
 * Checks the arithmetic that turns a requested text size into a pixel size, the weight tables
 * `RowResampler::MakeTaps` builds, and the pixels the reference resampler gives. Most pixel checks
 * recompute the expected value on their own, from block averages, hand-worked fractions or the tap
 * tables themselves. The last test feeds source rows one at a time to a `RowResampler` and counts
 * the target rows its callback receives.
 */
#include "Bitmap.h"
#include "ReferenceConversion.h"
#include "RowResampler.h"
#include "TestPictures.h"
#include "TextGrid.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Seeded, so a failing case gives the same pixels on every run; each channel is the low byte of
// one draw.
TBitmap Noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    TBitmap bitmap(width, height, pf32bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(bitmap, x, y, random() & 255, random() & 255, random() & 255);
    return bitmap;
}

// Reads one byte of a 32-bit pixel, four bytes per pixel, so it only suits `pf32bit` bitmaps such
// as `Noise` makes.
uint8_t Channel(const TBitmap& bitmap, int x, int y, int channel) {
    return bitmap.ConstScanLine(y)[4 * x + channel];
}

} // namespace

TEST(Resample, ScaledHeightKeepsTheAspect) {
    // 560 * 1200 / 1600 = 420 exactly; the cases below check rounding to nearest and the one-row
    // floor.
    EXPECT_EQ(ScaledHeight(1600, 1200, 560), 420);
    EXPECT_EQ(ScaledHeight(6000, 4000, 560), 373); // 373.33
    EXPECT_EQ(ScaledHeight(3, 2, 2), 1);           // 1.33
    EXPECT_EQ(ScaledHeight(4, 3, 2), 2);           // 1.5 rounds up
    EXPECT_EQ(ScaledHeight(1000, 1, 7), 1);        // never less than one row
}

TEST(Resample, FittedColumnsIsTheWidestThatKeepsToTheLines) {
    // 1600 x 1200 in 80 x 23: 80 columns would take 30 lines; 63 columns are 441 x 331 px,
    // 23 lines, and 64 are 448 x 336 px, 24 lines.
    const int fitted = FittedColumns(1600, 1200, 80, 23);
    // The checks imply 7 pixels per column and 14 per line: `fitted` must fit in 23 lines and one
    // column more must not.
    EXPECT_LE(ScaledHeight(1600, 1200, 7 * fitted) / 14, 23);
    EXPECT_GT(ScaledHeight(1600, 1200, 7 * (fitted + 1)) / 14, 23);
    EXPECT_EQ(fitted, 63);
    // 80 columns are 560 px, which at 6:1 is 93 px, about 6 lines, so the lines never bind.
    EXPECT_EQ(FittedColumns(6000, 1000, 80, 23), 80); // wide: the columns bind
    EXPECT_EQ(FittedColumns(100, 100000, 80, 23), 1); // never fewer than one
    // Zero lines sets no limit, so the columns asked for stand.
    EXPECT_EQ(FittedColumns(1600, 1200, 120, 0), 120);
}

// What a size asked for means: columns at most, lines at most, both, or a box to stretch to.
TEST(Resample, TheTextScaleOfEachKindOfRequest) {
    // `Width` and `Height` are the expected pixel size; a `nullopt` result is written as 0 x 0.
    struct Case {
        int SourceWidth, SourceHeight, Columns, Lines;
        bool Stretch;
        int Width, Height; // 0 x 0: not scaled
    } cases[] = {
        {1600, 1200, 80, 0, false, 560, 420},
        {1600, 1200, 80, 23, false, 441, 331},
        {1600, 1200, 0, 23, false, 441, 331}, // lines alone: as many columns as they allow
        {60000, 10, 0, 5, false, 70000, 14},  // up to the most columns
        {1600, 1200, 33, 9, true, 231, 126},  // stretched to the box
        {1600, 1200, 33, 0, true, 231, 173},  // no box without lines
        {100, 1, 2, 0, false, 14, 14},        // never less than a line
        {1600, 1200, 0, 0, false, 0, 0},
        {0, 1200, 80, 0, false, 0, 0}, // no pixels: converted, and refused, as it is
        {1600, 0, 80, 9, true, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ScaledSize> size =
            TextScale(c.SourceWidth, c.SourceHeight, c.Columns, c.Lines, c.Stretch);
        const std::pair<int, int> got =
            size ? std::pair{size->Width, size->Height} : std::pair{0, 0};
        EXPECT_EQ(got, std::pair(c.Width, c.Height))
            << c.SourceWidth << "x" << c.SourceHeight << " " << c.Columns << " " << c.Lines;
    }
}

TEST(Resample, EveryTargetPixelsWeightsAddUpToTheDivisor) {
    // Covers shrinking, the same size, enlarging, and one pixel on either side.
    for (auto [source, target] : {std::pair{3, 2}, {7, 7}, {6000, 560}, {5, 11}, {1, 4}, {4, 1}}) {
        const auto taps = RowResampler::MakeTaps(source, target);
        // `First` holds one more entry than there are target pixels, so the taps of pixel i run
        // from `First[i]` up to `First[i + 1]`.
        ASSERT_EQ(taps.First.size(), static_cast<size_t>(target) + 1);
        for (int i = 0; i < target; ++i) {
            uint64_t sum = 0;
            for (size_t t = taps.First[i]; t < taps.First[i + 1]; ++t) {
                EXPECT_GE(taps.Taps[t].Index, 0);
                EXPECT_LT(taps.Taps[t].Index, source);
                sum += taps.Taps[t].Weight;
            }
            EXPECT_EQ(sum, taps.Divisor) << source << " -> " << target << " at " << i;
        }
    }
    // Shrinking 3 to 2: each target pixel takes one source pixel whole and half of the middle.
    const auto taps = RowResampler::MakeTaps(3, 2);
    EXPECT_EQ(taps.Divisor, 3u);
    ASSERT_EQ(taps.Taps.size(), 4u);
    EXPECT_EQ(taps.Taps[0].Weight, 2u);
    EXPECT_EQ(taps.Taps[1].Index, 1);
    EXPECT_EQ(taps.Taps[1].Weight, 1u);
}

// A same-size pass must copy each channel exactly, and a uniform colour must stay exact at any
// size: 200, 100, 37 are 0xC8, 0x64, 0x25.
TEST(Resample, TheSameSizeIsACopyAndOneColourStaysOneColour) {
    TBitmap noise = Noise(23, 17, 1);
    const TBitmap copy = ReferenceResampleBitmap(noise, 23, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(Channel(copy, x, y, c), Channel(noise, x, y, c));

    for (auto [width, height] : {std::pair{7, 3}, {40, 50}, {91, 13}, {1, 1}}) {
        TBitmap grey = UniformBitmap(19, 23, 200, 100, 37);
        const TBitmap scaled = ReferenceResampleBitmap(grey, width, height);
        ASSERT_EQ(scaled.Width(), width);
        ASSERT_EQ(scaled.Height(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(PixelRgb(scaled, x, y), 0xC86425u) << width << "x" << height;
    }
}

// 12 x 9 to 4 x 3 gives each target a 3 x 3 block; adding 4 before dividing by 9 rounds to
// nearest.
TEST(Resample, ShrinkingByAWholeFactorAveragesEachBlock) {
    TBitmap noise = Noise(12, 9, 2);
    const TBitmap scaled = ReferenceResampleBitmap(noise, 4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx)
                        sum += Channel(noise, 3 * x + dx, 3 * y + dy, c);
                EXPECT_EQ(Channel(scaled, x, y, c), (sum + 4) / 9) << x << "," << y;
            }
}

TEST(Resample, ShrinkingByAFractionWeighsThePartsCovered) {
    TBitmap row(3, 1, pf32bit);
    SetPixel(row, 0, 0, 0, 0, 0);
    SetPixel(row, 1, 0, 90, 90, 90);
    SetPixel(row, 2, 0, 255, 255, 255);
    const TBitmap scaled = ReferenceResampleBitmap(row, 2, 1);
    // 0x1E is 30 and 0xC8 is 200, the weighted averages in the comments.
    EXPECT_EQ(PixelRgb(scaled, 0, 0), 0x1E1E1Eu); // (0 * 2 + 90) / 3
    EXPECT_EQ(PixelRgb(scaled, 1, 0), 0xC8C8C8u); // (90 + 255 * 2) / 3
}

// Across 2 to 4, target centres map to source positions -0.25, 0.25, 0.75 and 1.25; ends clamp to
// the edge pixels, and the rest give 63.75 and 191.25, rounded to 0x40 and 0xBF. Both rows are
// equal, so the vertical 2 to 3 changes nothing.
TEST(Resample, EnlargingIsBilinearBetweenPixelCentres) {
    TBitmap row(2, 2, pf32bit);
    for (int y = 0; y < 2; ++y) {
        SetPixel(row, 0, y, 0, 0, 0);
        SetPixel(row, 1, y, 255, 255, 255);
    }
    const TBitmap scaled = ReferenceResampleBitmap(row, 4, 3);
    const uint32_t expected[] = {0x000000, 0x404040, 0xBFBFBF, 0xFFFFFF}; // 0, 63.75, 191.25
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelRgb(scaled, x, y), expected[x]) << x << "," << y;
}

// Covers shrinking, the same height, and enlarging; in each case every target row must have come
// out by the last source row.
TEST(Resample, RowsComeOutInOrderAsSoonAsTheyAreComplete) {
    TBitmap noise = Noise(30, 40, 3);
    for (int height : {10, 40, 97}) {
        RowResampler resampler(30, 40, 8, height);
        int emitted = 0;
        std::vector<int> afterSourceRow;
        for (int y = 0; y < 40; ++y) {
            resampler.PushRow(noise.ConstScanLine(y), [&](const uint8_t*) { ++emitted; });
            afterSourceRow.push_back(emitted);
        }
        EXPECT_EQ(emitted, height);
        if (height == 10) { // four source rows make each target row
            // With 40 rows to 10, the first target row needs source rows 0 to 3, so nothing comes
            // out until index 3 has been pushed.
            EXPECT_EQ(afterSourceRow[2], 0);
            EXPECT_EQ(afterSourceRow[3], 1);
        }
    }
}

// Every target value is its taps' weighted sum divided once, rounded to nearest, half up: the
// same as exact integer arithmetic, also where the quotient is a whole number or exactly half
// way, for factors up and down.
TEST(Resample, EveryValueIsTheWeightedSumRoundedToNearest) {
    const int width = 13, height = 11;
    TBitmap noise = Noise(width, height, 4);
    // Sizes take in the identity, shrinking both ways, enlarging both ways, and each axis going a
    // different way.
    for (auto [w, h] : {std::pair{13, 11}, {5, 4}, {40, 29}, {91, 3}, {2, 60}, {397, 251}}) {
        const auto columns = RowResampler::MakeTaps(width, w);
        const auto rows = RowResampler::MakeTaps(height, h);
        // Column and row weights multiply, so the exact divisor is the product of both divisors,
        // held in 64 bits like the sums.
        const uint64_t divisor = columns.Divisor * rows.Divisor;
        const TBitmap scaled = ReferenceResampleBitmap(noise, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    uint64_t sum = 0;
                    for (size_t r = rows.First[y]; r < rows.First[y + 1]; ++r)
                        for (size_t k = columns.First[x]; k < columns.First[x + 1]; ++k)
                            sum += uint64_t{Channel(noise, columns.Taps[k].Index,
                                                    rows.Taps[r].Index, c)} *
                                   columns.Taps[k].Weight * rows.Taps[r].Weight;
                    // Adding half the divisor before integer division rounds to nearest with
                    // halves going up, which is the result the resampler must match exactly.
                    ASSERT_EQ(Channel(scaled, x, y, c), (sum + divisor / 2) / divisor)
                        << w << "x" << h << " at " << x << "," << y;
                }
    }
}
