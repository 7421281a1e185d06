// The cell sampling of the row pipeline on its own, with no contrast stretch in front of it:
// each 7 x 14 cell's mean grey, its fraction dropped, picks the character.
#include "BitmapRows.h"
#include "CharacterRamp.h"
#include "Exception.h"
#include "RowPipeline.h"
#include "Strings.h"
#include "TestPictures.h"
#include "ToneChooser.h"

#include <gtest/gtest.h>

namespace {

// Converts straight through the row pipeline: BitmapRowSource reads the bitmap row by row, and
// each cell's level is looked up through the Courier ramp and the Windows-1252 codes.
TStringList TextOf(const TBitmap& bitmap) {
    BitmapRowSource rows(bitmap);
    return ConvertRows(rows, ToneChooser(CourierRamp(), CellCodes::Windows1252(), 0));
}

} // namespace

// The ramp has one entry for each level 0..255, indexed by a cell's grey.
TEST(CharRamp, RunsFromDenseToEmpty) {
    EXPECT_EQ(CharRamp[0], 0xD1);
    EXPECT_EQ(CharRamp[30], 0xD1);
    EXPECT_EQ(CharRamp[31], 0xC5);
    for (int level = 139; level <= 142; ++level)
        EXPECT_EQ(CharRamp[level], 0xAB);
    EXPECT_EQ(CharRamp[238], '.');
    EXPECT_EQ(CharRamp[247], '.');
    for (int level = 248; level < 256; ++level)
        EXPECT_EQ(CharRamp[level], ' ');
    // Each character fills one unbroken run of levels.
    int distinct = 1;
    // A character that first appears at some level must not appear at any lower level; the count
    // of such starts, 114, is then the number of distinct characters.
    for (int level = 1; level < 256; ++level) {
        if (CharRamp[level] == CharRamp[level - 1])
            continue;
        ++distinct;
        for (int earlier = 0; earlier < level - 1; ++earlier)
            EXPECT_NE(CharRamp[earlier], CharRamp[level]) << level;
    }
    EXPECT_EQ(distinct, 114);
}

TEST(CellSampling, TheGridDropsPartialCells) {
    struct Case {
        int Width, Height, Lines, Columns;
    } cases[] = {{7, 14, 1, 1}, {7, 13, 0, 0}, {6, 100, 7, 0}, {20, 30, 2, 2}, {440, 611, 43, 62}};
    // Lines are the height divided by 14 and columns the width divided by 7, with fractions
    // dropped: 611 / 14 gives 43 lines, 440 / 7 gives 62 columns, and a picture 6 pixels wide
    // gives 7 empty lines.
    for (const Case& c : cases) {
        const TStringList lines = TextOf(UniformBitmap(c.Width, c.Height, 0, 0, 0));
        ASSERT_EQ(lines.Count(), c.Lines) << c.Width << "x" << c.Height;
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines[i], std::string(static_cast<size_t>(c.Columns), '\xD1'));
    }
}

TEST(CellSampling, OnlyTheCellsPixelsCount) {
    // White everywhere but the 6 right columns and 2 bottom rows, which are black.
    TBitmap bitmap = UniformBitmap(20, 30, 0, 0, 0);
    // The white area is exactly the 2 x 2 grid of a 20 x 30 picture, columns 0..13 and rows 0..27,
    // so the black margin could only show if pixels outside the cells were sampled.
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 14; ++x)
            SetPixel(bitmap, x, y, 255, 255, 255);
    const TStringList lines = TextOf(bitmap);
    EXPECT_EQ(lines.Text(), "  \r\n  \r\n");
}

TEST(CellSampling, UniformCellsGiveTheirLevelsCharacter) {
    struct Case {
        uint8_t Red, Green, Blue;
        char Expected;
    } cases[] = {
        {0, 0, 0, '\xD1'},       {255, 255, 255, ' '}, {255, 0, 0, '\xFE'},
        {0, 255, 0, '\xFE'},     {0, 0, 255, '\xFE'},  {128, 128, 128, '5'},
        {179, 179, 179, '\x94'}, {1, 1, 0, '\xD1'},    {255, 255, 254, ' '},
    };
    // Each primary averages to (255 + 0 + 0) / 3 = 85, so all three share a character; 255, 255,
    // 254 averages to 254, which lies within the blank levels.
    for (const Case& c : cases) {
        const TStringList lines = TextOf(UniformBitmap(7, 14, c.Red, c.Green, c.Blue));
        EXPECT_EQ(lines[0], std::string(1, c.Expected)) << int(c.Red) << int(c.Green);
    }
}

TEST(CellSampling, TheLevelDropsTheFractionOfTheMean) {
    // 19,697 = 97 pixels of 201 and one of 200: a mean of 200.99 is level 200.
    TBitmap bitmap = UniformBitmap(7, 14, 201, 201, 201);
    SetPixel(bitmap, 3, 5, 200, 200, 200);
    EXPECT_EQ(TextOf(bitmap)[0], ";");
    // The grey of one pixel drops its fraction too: (1 + 1 + 0) / 3 is 0.
    TBitmap almost = UniformBitmap(7, 14, 255, 255, 255);
    // That pixel's grey is 0 and the other 97 are 255, so the mean is 24735 / 98, which is level
    // 252.
    SetPixel(almost, 0, 0, 1, 1, 0);
    EXPECT_EQ(TextOf(almost)[0], std::string(1, static_cast<char>(CharRamp[(255 * 97) / 98])));
}

TEST(CellSampling, FailsOnPicturesOfFewerThanTwoRows) {
    for (const TBitmap& bitmap : {UniformBitmap(14, 1, 9, 9, 9), TBitmap()}) {
        try {
            TextOf(bitmap);
            ADD_FAILURE() << bitmap.Width() << "x" << bitmap.Height() << " converted";
        } catch (const EInvalidOperation& error) {
            EXPECT_EQ(error.Message(), ScanLineOutOfRangeMessage);
        }
    }
}

TEST(CellSampling, ReadsEveryFormatWithoutChangingThePicture) {
    TBitmap paletted(7, 14, pf8bit);
    paletted.SetPaletteEntry(0, {255, 255, 255, 0});
    EXPECT_EQ(TextOf(paletted)[0], " ");
    EXPECT_EQ(paletted.PixelFormat(), pf8bit);
    EXPECT_EQ(PixelRgb(paletted, 3, 3), 0xFFFFFFu);
}
