#include "GreyKernels.h"
#include "ReferenceConversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Pixels that between them take every value in every channel and every pairing of halves of
// the scale; an odd width so that the vector loops also end in a partial step.
std::vector<uint8_t> MixedRow(int width, int bytesPerPixel) {
    std::vector<uint8_t> row(static_cast<size_t>(width * bytesPerPixel));
    for (int x = 0; x < width; ++x) {
        uint8_t* p = row.data() + x * bytesPerPixel;
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(x * 7 + 3);
        p[2] = static_cast<uint8_t>(x * 13 + 101);
        if (bytesPerPixel == 4)
            p[3] = static_cast<uint8_t>(x * 31);
    }
    return row;
}

} // namespace

// The vectorised kernels agree with the table lookups of the whole-bitmap reference on every
// channel value and every strength they take, and refuse the strengths they do not.
TEST(GreyKernel, MatchesTheReferenceOnEveryValueAndStrength) {
    constexpr int Width = 4099;
    for (RowFormat format : {RowFormat::Bgr24, RowFormat::Bgrx32}) {
        const std::vector<uint8_t> row = MixedRow(Width, BytesPerPixel(format));
        for (int strength = 0; strength <= MaxContrastStrength; ++strength) {
            std::vector<uint16_t> fast(Width, 1000), reference(Width, 1000);
            GreyKernel(strength).AddGreys(row.data(), format, Width, fast.data());
            ReferenceAddGreys(row.data(), format, nullptr, Width, ReferenceContrastTable(strength),
                              reference.data());
            ASSERT_EQ(fast, reference)
                << "strength " << strength << " bytes " << BytesPerPixel(format);
        }
    }
    for (int strength : {-1, MaxContrastStrength + 1})
        EXPECT_THROW(GreyKernel{strength}, std::invalid_argument) << strength;
}

TEST(GreyKernel, IndexedRowsTakeTheirPaletteColours) {
    TRGBQuad palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 5),
                      static_cast<uint8_t>(i), 0};
    std::vector<uint8_t> indices(300);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i * 11);
    for (int strength : {0, 40, 100}) {
        GreyKernel kernel(strength);
        kernel.SetPalette(palette);
        std::vector<uint16_t> fast(300, 7), reference(300, 7);
        kernel.AddGreys(indices.data(), RowFormat::Indexed8, 300, fast.data());
        ReferenceAddGreys(indices.data(), RowFormat::Indexed8, palette, 300,
                          ReferenceContrastTable(strength), reference.data());
        EXPECT_EQ(fast, reference) << strength;
    }
}

TEST(GreyKernel, StretchesAsTheContrastTableSays) {
    // One pixel per case: 40 % pushes 127 down to 76 and 128 up to 179; 255 stays 255.
    const uint8_t row[] = {127, 127, 127, 128, 128, 128, 255, 255, 255, 0, 128, 255};
    uint16_t sums[4] = {};
    GreyKernel(40).AddGreys(row, RowFormat::Bgr24, 4, sums);
    EXPECT_EQ(sums[0], 76);
    EXPECT_EQ(sums[1], 179);
    EXPECT_EQ(sums[2], 255);
    EXPECT_EQ(sums[3], (0 + 179 + 255) / 3);
}
