#include "ShapeProducts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <vector>

namespace {

constexpr int Cells = 3; // a line of three cells, the first and last scored
constexpr int Width = Cells * CellWidth;

struct Case {
    const char* What;
    std::vector<uint8_t> Greys; // CellHeight rows of Width
    bool LightInk;
    std::vector<int16_t> Strokes;
    int Blocks, Shift;
};

// The kept product of cell `cell` with candidate `c`, worked out in 64 bits from the greys and
// where each pixel's strokes go.
int16_t Expected(const Case& test, int cell, int c) {
    const int16_t* block =
        test.Strokes.data() + static_cast<size_t>(c / ProductBlock) * BlockStrokes;
    int64_t sum = 0;
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x) {
            const int grey = test.Greys[static_cast<size_t>(y * Width + cell * CellWidth + x)];
            sum += int64_t{test.LightInk ? grey : 255 - grey} *
                   block[StrokeAt(x, y, c % ProductBlock)];
        }
    const int64_t half = test.Shift > 0 ? int64_t{1} << (test.Shift - 1) : 0;
    // Floor division by the step, negative sums included.
    const int64_t step = int64_t{1} << test.Shift;
    int64_t steps = (sum + half) / step;
    if ((sum + half) % step != 0 && sum + half < 0)
        --steps;
    return static_cast<int16_t>(steps < -32768 ? -32768 : steps > 32767 ? 32767 : steps);
}

std::vector<Case> Cases() {
    std::mt19937 random(25);
    std::uniform_int_distribution<int> grey(0, 255), stroke(-32768, 32767);
    const auto fill = [&](auto value, size_t count, std::uniform_int_distribution<int>& from) {
        std::vector<decltype(value)> out(count);
        for (auto& v : out)
            v = static_cast<decltype(value)>(from(random));
        return out;
    };
    const size_t pixels = size_t{CellHeight} * Width;
    std::vector<Case> cases;
    for (const int blocks : {1, 2, 3, 8})
        for (const int shift : {0, 1, 5, 12, 16})
            cases.push_back({"random", fill(uint8_t{}, pixels, grey), shift % 2 == 1,
                             fill(int16_t{}, blocks * BlockStrokes, stroke), blocks, shift});
    // Full ink against the extreme strokes: the largest sums of either sign, held at 16 bits
    // when the step is small and exact when it is large.
    std::vector<int16_t> extremes(2 * BlockStrokes);
    for (size_t i = 0; i < extremes.size(); ++i)
        extremes[i] = (i / 2) % 3 == 0 ? int16_t{32767} : (i / 2) % 3 == 1 ? int16_t{-32768} : 0;
    for (const int shift : {0, 8, 14, 16})
        cases.push_back({"extremes", std::vector<uint8_t>(pixels, 0), false, extremes, 2, shift});
    // Sums on a half step, negative and positive, which round upwards alike: one inked pixel
    // at the foot of the first cell, against strokes of odd multiples of half a step.
    std::vector<uint8_t> one(pixels, 0);
    one[static_cast<size_t>((CellHeight - 1) * Width + CellWidth - 1)] = 1;
    std::vector<int16_t> halves(BlockStrokes, 0);
    for (int c = 0; c < ProductBlock; ++c)
        halves[StrokeAt(CellWidth - 1, CellHeight - 1, c)] =
            static_cast<int16_t>((c % 2 == 0 ? 1 : -1) * (8 * c + 8));
    cases.push_back({"half steps", one, true, halves, 1, 4});
    return cases;
}

const char* Name(ProductKernel kernel) {
    switch (kernel) {
    case ProductKernel::Plain:
        return "plain";
    case ProductKernel::Sse2:
        return "SSE2";
    case ProductKernel::Avx2:
        return "AVX2";
    }
    return "?";
}

} // namespace

// Every kernel this processor runs keeps the same products to the bit, each the exact sum of
// the cell's darkness and the strokes rounded to its step, so that every processor chooses the
// same glyphs.
TEST(ShapeProducts, EveryKernelKeepsTheExactRoundedSums) {
    for (const ProductKernel kernel :
         {ProductKernel::Plain, ProductKernel::Sse2, ProductKernel::Avx2}) {
        if (!KernelRuns(kernel)) {
            std::cout << Name(kernel) << " does not run here\n";
            continue;
        }
        for (const Case& test : Cases()) {
            const uint8_t* rows[CellHeight];
            for (int y = 0; y < CellHeight; ++y)
                rows[y] = test.Greys.data() + static_cast<size_t>(y) * Width;
            std::vector<int16_t> pairs(size_t{CellHeight} * Width);
            LinePairs(rows, Width, test.LightInk, pairs.data());
            const size_t slots = static_cast<size_t>(test.Blocks) * ProductBlock;
            std::vector<int16_t> first(slots, 7), last(slots, 7);
            KeepProducts(kernel, pairs.data(), pairs.data() + 2 * (Cells - 1) * CellWidth,
                         2 * Width, test.Strokes.data(), test.Blocks, test.Shift, first.data(),
                         last.data());
            for (size_t c = 0; c < slots; ++c) {
                const int candidate = static_cast<int>(c);
                ASSERT_EQ(first[c], Expected(test, 0, candidate))
                    << Name(kernel) << ", " << test.What << ", shift " << test.Shift
                    << ", first cell, candidate " << c;
                ASSERT_EQ(last[c], Expected(test, Cells - 1, candidate))
                    << Name(kernel) << ", " << test.What << ", shift " << test.Shift
                    << ", last cell, candidate " << c;
            }
        }
    }
}
