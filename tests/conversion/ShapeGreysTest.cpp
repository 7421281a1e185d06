// The greys shape matching sees: lumas of every row format, and a JPEG decoded to luma alone.
#include "ShapeGreys.h"
#include "JpegDecoder.h"
#include "JpegSplitRows.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

JpegRowSettings StreamedLumas() {
    JpegRowSettings settings;
    settings.Holding = JpegHolding::Streamed;
    settings.LumaOnly = true;
    return settings;
}

struct KnownColour {
    const char* What;
    uint8_t Blue, Green, Red;
    uint8_t Luma;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// A saturated blue reads dark and a yellow light, as a reader sees them; every format of row
// gives the same luma for the same colour.
TEST(ShapeGreys, EachFormatGivesTheLumaOfItsColours) {
    const std::vector<KnownColour> colours = {
        {"black", 0, 0, 0, 0},
        {"white", 255, 255, 255, 255},
        {"red", 0, 0, 255, 76},
        {"green", 0, 255, 0, 150},
        {"blue", 255, 0, 0, 29},
        {"yellow", 0, 255, 255, 226},
        {"mid grey", 128, 128, 128, 128},
    };
    const int width = static_cast<int>(colours.size());
    std::vector<uint8_t> bgr, bgrx, indexed;
    std::vector<TRGBQuad> palette(256);
    for (int x = 0; x < width; ++x) {
        const KnownColour& c = colours[static_cast<size_t>(x)];
        bgr.insert(bgr.end(), {c.Blue, c.Green, c.Red});
        bgrx.insert(bgrx.end(), {c.Blue, c.Green, c.Red, 0x5a});
        palette[static_cast<size_t>(200 + x)] = TRGBQuad{c.Blue, c.Green, c.Red, 0};
        indexed.push_back(static_cast<uint8_t>(200 + x));
    }
    for (const RowFormat format : {RowFormat::Bgr24, RowFormat::Bgrx32, RowFormat::Indexed8}) {
        const uint8_t* row = format == RowFormat::Bgr24    ? bgr.data()
                             : format == RowFormat::Bgrx32 ? bgrx.data()
                                                           : indexed.data();
        std::vector<uint8_t> greys(static_cast<size_t>(width) + 1, 0xee);
        RowLumas(row, format, palette.data(), width, greys.data());
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(greys[static_cast<size_t>(x)], colours[static_cast<size_t>(x)].Luma)
                << colours[static_cast<size_t>(x)].What << ", format " << static_cast<int>(format);
        EXPECT_EQ(greys.back(), 0xee) << "nothing past the width is written";
    }
}

// A JPEG decoded to luma alone comes as greys through a palette of every grey, the size it is,
// nearly every pixel within two levels of the luma of its decoded colours: only colours that
// decoding to red, green and blue clips (a saturated colour beside its opposite, its chroma
// shared by four pixels) lose their luma there. A grey JPEG, unquantised, agrees with its
// quantised decode as closely.
TEST(ShapeGreys, AJpegDecodedToLumaAloneKeepsItsGreys) {
    for (const char* name : {"jpeg/colour-444.jpg", "jpeg/colour-420.jpg", "jpeg/greyscale.jpg"}) {
        const std::vector<uint8_t> bytes = ReadAll(TestData(name));
        JpegRowSource colours(bytes.data(), bytes.size());
        JpegRowSource lumas(bytes.data(), bytes.size(), StreamedLumas());
        ASSERT_EQ(lumas.Format(), RowFormat::Indexed8) << name;
        ASSERT_EQ(lumas.Width(), colours.Width()) << name;
        ASSERT_EQ(lumas.Height(), colours.Height()) << name;
        const size_t width = static_cast<size_t>(colours.Width());
        std::vector<uint8_t> colourRow(width * 3), lumaRow(width), fromColours(width),
            fromLumas(width);
        uint8_t* colourRows[1] = {colourRow.data()};
        uint8_t* lumaRows[1] = {lumaRow.data()};
        size_t far = 0; // pixels more than two levels apart
        for (int y = 0; y < colours.Height(); ++y) {
            colours.ReadInto(colourRows, 1);
            lumas.ReadInto(lumaRows, 1);
            RowLumas(colourRow.data(), colours.Format(), colours.Palette(), colours.Width(),
                     fromColours.data());
            RowLumas(lumaRow.data(), lumas.Format(), lumas.Palette(), lumas.Width(),
                     fromLumas.data());
            for (size_t x = 0; x < width; ++x)
                far += std::abs(fromColours[x] - fromLumas[x]) > 2 ? 1 : 0;
        }
        EXPECT_LE(far * 20, width * static_cast<size_t>(colours.Height())) << name;
    }
}

// Lumas are never dithered, so two decompressors, the second from part way down, read a JPEG's
// lumas as one does, as they read its colours.
TEST(ShapeGreys, LumasReadByTwoDecompressorsAreTheRowsOfOne) {
    const std::vector<uint8_t> bytes = ReadAll(TestData("jpeg/colour-420.jpg"));
    JpegRowSource one(bytes.data(), bytes.size(), StreamedLumas());
    JpegRowSource first(bytes.data(), bytes.size(), StreamedLumas());
    ASSERT_TRUE(first.RowsCanBeShared());
    const int split = 2 * RowBand::MaxRows;
    ASSERT_LT(split, first.Height());
    JpegSplitRowSource two(first, first.Twin(), split);
    const size_t width = static_cast<size_t>(one.Width());
    RowBand fromOne, fromTwo;
    for (int y = 0; y < one.Height();) {
        const int count = std::min(RowBand::MaxRows, one.Height() - y);
        one.ReadRows(count, fromOne);
        two.ReadRows(count, fromTwo);
        ASSERT_EQ(fromTwo.Count, fromOne.Count);
        for (int r = 0; r < count; ++r)
            ASSERT_TRUE(std::equal(fromOne.Rows[r], fromOne.Rows[r] + width, fromTwo.Rows[r]))
                << "row " << y + r;
        y += count;
    }
}
