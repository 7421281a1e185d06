/*
 * Checks the reference contrast routines, which work together. ReferenceClampByte holds any
 * integer to 0..255, ReferenceContrastTable maps each of the 256 levels for a given strength, and
 * ReferenceAdjustContrast applies that table to each colour channel of a bitmap in place. The
 * bitmap tests cover both row orders, the untouched fourth byte, and the EInvalidOperation that a
 * one-row or empty bitmap raises.
 */
#include "Exception.h"
#include "ReferenceConversion.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

TEST(ReferenceClampByte, HoldsValuesToAByte) {
    EXPECT_EQ(ReferenceClampByte(-1), 0);
    EXPECT_EQ(ReferenceClampByte(0), 0);
    EXPECT_EQ(ReferenceClampByte(200), 200);
    EXPECT_EQ(ReferenceClampByte(255), 255);
    EXPECT_EQ(ReferenceClampByte(256), 255);
    // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int,
    // while 1 << 40 needs 64 bits.
    EXPECT_EQ(ReferenceClampByte(-2147483647 - 1), 0);
    EXPECT_EQ(ReferenceClampByte(int64_t{1} << 40), 255);
}

TEST(ReferenceContrastTable, Strength40MovesChannelsAwayFromTheMiddle) {
    const std::pair<int, int> cases[] = {{0, 0},     {1, 0},     {2, 1},     {50, 30},
                                         {127, 76},  {128, 179}, {150, 210}, {182, 254},
                                         {183, 255}, {255, 255}};
    const ContrastTable table = ReferenceContrastTable(40);
    for (const auto& [in, out] : cases)
        EXPECT_EQ(table[static_cast<size_t>(in)], out) << in;
}

TEST(ReferenceContrastTable, StrengthsAtTheEdges) {
    const ContrastTable none = ReferenceContrastTable(0);
    const ContrastTable full = ReferenceContrastTable(100);
    const ContrastTable beyond = ReferenceContrastTable(250);
    // Strength 100 already turns the table into a threshold between 127 and 128, and larger
    // strengths up to the largest int give that same table.
    const ContrastTable huge = ReferenceContrastTable(2147483647);
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(none[v], v);
        EXPECT_EQ(full[v], v <= 127 ? 0 : 255);
        EXPECT_EQ(beyond[v], v <= 127 ? 0 : 255);
        EXPECT_EQ(huge[v], v <= 127 ? 0 : 255);
    }
}

TEST(ReferenceAdjustContrast, ChangesEachChannelOnItsOwnAndKeepsTheFourthByte) {
    TBitmap bitmap = UniformBitmap(3, 2, 200, 100, 50, pf32bit);
    // Byte 3 of row 1 is the fourth byte of that row's first pixel.
    bitmap.ScanLine(1)[3] = 0xAB;
    ReferenceAdjustContrast(bitmap, 40);
    // The strength-40 table takes 200, 100 and 50 to 255, 60 and 30.
    EXPECT_EQ(PixelRgb(bitmap, 2, 1), 0xFF3C1Eu); // (255, 60, 30)
    EXPECT_EQ(bitmap.ScanLine(1)[3], 0xAB);
}

TEST(ReferenceAdjustContrast, ReachesEveryPixelOfEitherOrientation) {
    for (bool topDown : {false, true}) {
        PixelStore store(9, 15, pf32bit, topDown);
        for (uint8_t& b : store.Bits)
            b = 128;
        TBitmap bitmap;
        bitmap.SetStore(std::move(store));
        ReferenceAdjustContrast(bitmap, 40);
        // Every channel of every pixel must go from 128 to 179 (0xB3), whichever order the rows
        // are stored in.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(PixelRgb(bitmap, x, y), 0xB3B3B3u) << x << "," << y;
    }
}

TEST(ReferenceAdjustContrast, ABitmapOfOneRowFailsUnchanged) {
    TBitmap bitmap = UniformBitmap(5, 1, 100, 100, 100, pf32bit);
    try {
        ReferenceAdjustContrast(bitmap, 40);
        FAIL();
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message(), ScanLineOutOfRangeMessage);
    }
    // The failed call has left this pixel at its original 100.
    EXPECT_EQ(PixelRgb(bitmap, 4, 0), 0x646464u);
    TBitmap empty;
    EXPECT_THROW(ReferenceAdjustContrast(empty, 40), EInvalidOperation);
}
