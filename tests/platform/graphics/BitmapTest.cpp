/*
 * Tests TBitmap's row access, row order, pixel-format conversion and copy-on-write pixel sharing.
 * Each test builds a small bitmap in memory, writes raw bytes through ScanLine, and reads the
 * result back through ScanLine, PixelRgb or SharesPixelsWith.
 */
#include "Bitmap.h"
#include "Exception.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

// Only rows 0 to Height - 1 are valid. Both -1 and 2 (the height here) must throw
// EInvalidOperation with the shared message, and a bitmap with no rows throws even for row 0.
TEST(Bitmap, ScanLineOutsideTheRowsFails) {
    TBitmap bitmap(3, 2, pf24bit);
    EXPECT_NO_THROW(bitmap.ScanLine(1));
    for (int row : {-1, 2}) {
        try {
            bitmap.ScanLine(row);
            // This line is reached only if ScanLine did not throw, and it reports the row that got
            // through.
            FAIL() << row;
        } catch (const EInvalidOperation& error) {
            EXPECT_EQ(error.Message(), ScanLineOutOfRangeMessage);
        }
    }
    TBitmap empty;
    EXPECT_THROW(empty.ScanLine(0), EInvalidOperation);
}

TEST(Bitmap, RowsAreBottomUpUnlessLoadedTopDown) {
    TBitmap bitmap(4, 3, pf32bit);
    // A 32-bit row of 4 pixels is 16 bytes. In the default bottom-up layout, row 1 therefore
    // starts 16 bytes before row 0.
    EXPECT_LT(bitmap.ScanLine(1) - bitmap.ScanLine(0), 0);
    EXPECT_EQ(bitmap.ScanLine(0) - bitmap.ScanLine(1), 16);

    // The true argument builds the store top-down, so SetStore gives a bitmap whose row 1 starts
    // 16 bytes after row 0.
    PixelStore topDown(4, 3, pf32bit, true);
    TBitmap loaded;
    loaded.SetStore(std::move(topDown));
    EXPECT_EQ(loaded.ScanLine(1) - loaded.ScanLine(0), 16);
}

TEST(Bitmap, ConvertingTo32BitsKeepsEveryColour) {
    // Palette pictures take their entry's colour; 5- and 6-bit channels are widened so that
    // their maximum becomes 255.
    TBitmap paletted(9, 2, pf4bit);
    paletted.SetPaletteEntry(3, {10, 20, 30, 99});
    // In 4-bit rows, pixel x sits in byte x / 2, and even pixels take the high nibble. So 0x30
    // gives pixel 8 palette entry 3.
    paletted.ScanLine(1)[4] = 0x30; // pixel 8 is the high nibble of byte 4
    paletted.SetPixelFormat(pf32bit);
    // After conversion each pixel takes 4 bytes, so pixel 8 starts at byte 32. Its first three
    // bytes must equal the entry's first three fields, and the entry's fourth value, 99, is not
    // checked.
    const uint8_t* p = paletted.ScanLine(1) + 4 * 8;
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);

    TBitmap high(2, 2, pf16bit);
    // 16-bit pixels are stored low byte first. In 0xF800 the top 5 bits are red at 31 of 31, which
    // must widen to 255 with green and blue at 0.
    high.ScanLine(0)[0] = 0xFF; // 0xFFFF: white
    high.ScanLine(0)[1] = 0xFF;
    high.ScanLine(0)[2] = 0x00; // 0xF800: full red
    high.ScanLine(0)[3] = 0xF8;
    high.SetPixelFormat(pf32bit);
    EXPECT_EQ(PixelRgb(high, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelRgb(high, 1, 0), 0xFF0000u);

    TBitmap fifteen(1, 2, pf15bit);
    fifteen.ScanLine(0)[0] = 0x10; // 0x0210: green 16 of 31, blue 16 of 31
    fifteen.ScanLine(0)[1] = 0x02;
    fifteen.SetPixelFormat(pf32bit);
    // 0x0210 has blue bits 0-4 = 16 and green bits 5-9 = 16. Each widens to 132 (0x84), which is
    // 16 * 255 / 31 rounded, while red stays 0.
    EXPECT_EQ(PixelRgb(fifteen, 0, 0), 0x008484u);
}

TEST(Bitmap, A32BitBitmapKeepsItsFourthBytes) {
    TBitmap bitmap(2, 2, pf32bit);
    bitmap.ScanLine(0)[3] = 0x5A;
    uint8_t* before = bitmap.ScanLine(0);
    // Asking for the format the bitmap already has must leave the same row memory in place,
    // including the fourth byte of each pixel.
    bitmap.SetPixelFormat(pf32bit);
    EXPECT_EQ(bitmap.ScanLine(0), before);
    EXPECT_EQ(bitmap.ScanLine(0)[3], 0x5A);
}

TEST(Bitmap, CopiesSharePixelsUntilOneTouchesItsRows) {
    TBitmap original = UniformBitmap(8, 4, 1, 2, 3, pf32bit);
    TBitmap copy;
    copy.Assign(original);
    EXPECT_TRUE(copy.SharesPixelsWith(original));
    // A write through the non-const ScanLine gives the copy its own rows. The original must keep
    // 1, 2, 3.
    copy.ScanLine(0)[0] = 200;
    EXPECT_FALSE(copy.SharesPixelsWith(original));
    EXPECT_EQ(PixelRgb(original, 0, 0), 0x010203u);

    TBitmap converted;
    converted.Assign(UniformBitmap(8, 4, 9, 9, 9));
    // Copy construction shares pixels too. Converting one side to 32 bits must give it new rows
    // and leave the other side 24-bit.
    TBitmap source = converted;
    converted.SetPixelFormat(pf32bit);
    EXPECT_EQ(source.PixelFormat(), pf24bit);
    EXPECT_FALSE(converted.SharesPixelsWith(source));
}
