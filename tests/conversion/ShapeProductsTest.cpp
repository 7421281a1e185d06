#include "ShapeProducts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Values = 2 * PixelPairs; // a cell's darkness values

struct Case {
    const char* What;
    std::vector<int16_t> First, Second, Strokes;
    int Blocks, Shift;
};

// The kept product of a cell with candidate `c`, worked out in 64 bits from the layout.
int16_t Expected(const std::vector<int16_t>& darkness, const std::vector<int16_t>& strokes, int c,
                 int shift) {
    const int16_t* block = strokes.data() + static_cast<size_t>(c / ProductBlock) * BlockStrokes;
    int64_t sum = 0;
    for (int k = 0; k < Values; ++k)
        sum += int64_t{darkness[static_cast<size_t>(k)]} *
               block[(static_cast<size_t>(k / 2) * ProductBlock + c % ProductBlock) * 2 + k % 2];
    const int64_t half = shift > 0 ? int64_t{1} << (shift - 1) : 0;
    // Floor division by the step, negative sums included.
    const int64_t step = int64_t{1} << shift;
    int64_t steps = (sum + half) / step;
    if ((sum + half) % step != 0 && sum + half < 0)
        --steps;
    return static_cast<int16_t>(steps < -32768 ? -32768 : steps > 32767 ? 32767 : steps);
}

std::vector<Case> Cases() {
    std::mt19937 random(25);
    std::uniform_int_distribution<int> grey(0, 255), stroke(-32768, 32767);
    const auto fill = [&](size_t count, std::uniform_int_distribution<int>& distribution) {
        std::vector<int16_t> out(count);
        for (int16_t& v : out)
            v = static_cast<int16_t>(distribution(random));
        return out;
    };
    std::vector<Case> cases;
    for (const int blocks : {1, 2, 3, 8})
        for (const int shift : {0, 1, 5, 12, 16})
            cases.push_back({"random", fill(Values, grey), fill(Values, grey),
                             fill(blocks * BlockStrokes, stroke), blocks, shift});
    // Full ink against the extreme strokes: the largest sums of either sign, held at 16 bits
    // when the step is small and exact when it is large.
    std::vector<int16_t> full(Values, 255), paper(Values, 0);
    std::vector<int16_t> extremes(2 * BlockStrokes);
    for (size_t i = 0; i < extremes.size(); ++i)
        extremes[i] = (i / 2) % 3 == 0 ? int16_t{32767} : (i / 2) % 3 == 1 ? int16_t{-32768} : 0;
    for (const int shift : {0, 8, 14, 16})
        cases.push_back({"extremes", full, paper, extremes, 2, shift});
    // Sums on a half step, negative and positive, which round upwards alike.
    std::vector<int16_t> one(Values, 0), halves(BlockStrokes, 0);
    one[0] = 1;
    for (int c = 0; c < ProductBlock; ++c)
        halves[static_cast<size_t>(c) * 2] =
            static_cast<int16_t>((c % 2 == 0 ? 1 : -1) * (8 * c + 8));
    cases.push_back({"half steps", one, full, halves, 1, 4});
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

// Every kernel this processor runs keeps the same products to the bit, each the exact sum
// rounded to its step, so that every processor chooses the same glyphs.
TEST(ShapeProducts, EveryKernelKeepsTheExactRoundedSums) {
    for (const ProductKernel kernel :
         {ProductKernel::Plain, ProductKernel::Sse2, ProductKernel::Avx2}) {
        if (!KernelRuns(kernel)) {
            std::cout << Name(kernel) << " does not run here\n";
            continue;
        }
        for (const Case& test : Cases()) {
            const size_t slots = static_cast<size_t>(test.Blocks) * ProductBlock;
            std::vector<int16_t> first(slots, 7), second(slots, 7);
            KeepProducts(kernel, test.First.data(), test.Second.data(), test.Strokes.data(),
                         test.Blocks, test.Shift, first.data(), second.data());
            for (size_t c = 0; c < slots; ++c) {
                const int candidate = static_cast<int>(c);
                ASSERT_EQ(first[c], Expected(test.First, test.Strokes, candidate, test.Shift))
                    << Name(kernel) << ", " << test.What << ", shift " << test.Shift
                    << ", first cell, candidate " << c;
                ASSERT_EQ(second[c], Expected(test.Second, test.Strokes, candidate, test.Shift))
                    << Name(kernel) << ", " << test.What << ", shift " << test.Shift
                    << ", second cell, candidate " << c;
            }
        }
    }
}
