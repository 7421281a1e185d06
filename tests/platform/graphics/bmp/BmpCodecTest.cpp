/*
 * Builds BMP files byte by byte with BmpWriter and loads them through TBitmap::LoadFromStream,
 * using Load or LoadError. The Variants table pairs a writer for each header, depth and
 * compression with the four pixels expected from its 2 x 2 picture. Other tests change single
 * header fields or run-length bytes and compare the exact error text. A last test cuts known files
 * at every length and flips random bits, and requires each result either to load or to fail with
 * one of the reader's own messages.
 */
#include "Bitmap.h"
#include "Exception.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <tuple>

namespace {

// Writes BMP files field by field, so that every header variant and every fault can be made.
struct BmpWriter {
    // 12 selects the OS/2 core layout (16-bit width and height, 3-byte palette entries), 40 the
    // basic header, and any larger size is padded with zeros up to that size.
    int HeaderSize = 40;
    int32_t Width = 2;
    int32_t Height = 2;
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    uint32_t ColoursUsed = 0;
    std::vector<uint32_t> Masks; // after a 40-byte header, or inside a V4/V5 header
    std::vector<TRGBQuad> Palette;
    ByteArray Pixels;
    // Added to the computed pixel-data offset in the file header; 0 points the offset right after
    // the palette.
    int32_t OffBitsAdjust = 0;

    // Appends the low `bytes` bytes of v in little-endian order, so Put(out, 0x1234, 2) appends
    // 0x34 then 0x12.
    static void Put(ByteArray& out, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }

    ByteArray Bytes() const {
        ByteArray info;
        const bool core = HeaderSize == 12;
        Put(info, static_cast<uint32_t>(HeaderSize), 4);
        if (core) {
            // Core headers hold only 16 bits, so the width and height are cut to their low two
            // bytes here.
            Put(info, static_cast<uint32_t>(Width), 2);
            Put(info, static_cast<uint32_t>(Height), 2);
            Put(info, 1, 2);
            Put(info, BitCount, 2);
        } else {
            Put(info, static_cast<uint32_t>(Width), 4);
            Put(info, static_cast<uint32_t>(Height), 4);
            Put(info, 1, 2);
            Put(info, BitCount, 2);
            Put(info, Compression, 4);
            // The image-size field is the pixel byte count; the two 3780 values that follow fill
            // the resolution fields.
            Put(info, static_cast<uint32_t>(Pixels.size()), 4);
            Put(info, 3780, 4);
            Put(info, 3780, 4);
            Put(info, ColoursUsed, 4);
            Put(info, 0, 4);
            // With a 40-byte header the masks follow as separate fields, as many as given. Larger
            // headers always hold four mask fields inside them (missing ones written as 0) and are
            // then zero-padded, so a 108-byte header gets 40 + 16 bytes plus 52 zeros.
            if (HeaderSize == 40)
                for (uint32_t m : Masks)
                    Put(info, m, 4);
            else {
                for (size_t k = 0; k < 4; ++k)
                    Put(info, k < Masks.size() ? Masks[k] : 0, 4);
                while (static_cast<int>(info.size()) < HeaderSize)
                    info.push_back(0);
            }
        }
        // Palette entries are written blue, green, red, with a fourth zero byte except after a
        // core header.
        for (const TRGBQuad& c : Palette) {
            info.push_back(c.Blue);
            info.push_back(c.Green);
            info.push_back(c.Red);
            if (!core)
                info.push_back(0);
        }
        ByteArray file = {'B', 'M'};
        // The offset counts the 14-byte file header plus header, masks and palette; a default
        // 24-bit file gives 14 + 40 = 54, and the file-size field adds the pixel bytes.
        const uint32_t offBits = 14 + static_cast<uint32_t>(info.size());
        Put(file, offBits + static_cast<uint32_t>(Pixels.size()), 4);
        Put(file, 0, 4);
        Put(file, offBits + static_cast<uint32_t>(OffBitsAdjust), 4);
        file.insert(file.end(), info.begin(), info.end());
        file.insert(file.end(), Pixels.begin(), Pixels.end());
        return file;
    }
};

TBitmap Load(const ByteArray& bytes) {
    TBitmap bitmap;
    bitmap.LoadFromStream(bytes);
    return bitmap;
}

// The error message of loading the bytes; a successful load comes back as "(no error)", which the
// tests compare against.
std::string LoadError(const ByteArray& bytes) {
    return ErrorOf([&] { Load(bytes); });
}

// Given in blue, green, red, reserved order, as the expected 0xRRGGBB values below confirm.
const TRGBQuad Red{0, 0, 255, 0}, Green{0, 255, 0, 0}, Blue{255, 0, 0, 0}, White{255, 255, 255, 0};

// Expected top row then bottom row, as 0xRRGGBB, for the 2 x 2 pictures below.
struct Variant {
    const char* Name;
    std::function<BmpWriter()> Make;
    uint32_t Expected[4];
};

// Each row is padded to 4 bytes. For 1 bit, 0x80 holds bits 1, 0 (green, red) for the bottom row
// and 0x40 holds bits 0, 1 (red, green) for the top. For 4 bits, 0x10 and 0x23 hold the nibbles 1,
// 0 and 2, 3.
BmpWriter Paletted(int bits, int header = 40) {
    BmpWriter w;
    w.HeaderSize = header;
    w.BitCount = static_cast<uint16_t>(bits);
    w.Palette = {Red, Green, Blue, White};
    if (bits == 1)
        w.Palette.resize(2);
    // Bottom row first: (entry 1, entry 0), then the top row: (entry 0 or 2, entry 3 or 1).
    switch (bits) {
    case 1:
        w.Pixels = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
        break;
    case 4:
        w.Pixels = {0x10, 0, 0, 0, 0x23, 0, 0, 0};
        break;
    default:
        w.Pixels = {1, 0, 0, 0, 2, 3, 0, 0};
    }
    return w;
}

const Variant Variants[] = {
    {"1-bit", [] { return Paletted(1); }, {0xFF0000, 0x00FF00, 0x00FF00, 0xFF0000}},
    {"4-bit", [] { return Paletted(4); }, {0x0000FF, 0xFFFFFF, 0x00FF00, 0xFF0000}},
    {"8-bit", [] { return Paletted(8); }, {0x0000FF, 0xFFFFFF, 0x00FF00, 0xFF0000}},
    {"8-bit OS/2 core", [] { return Paletted(8, 12); }, {0x0000FF, 0xFFFFFF, 0x00FF00, 0xFF0000}},
    {"4-bit V5", [] { return Paletted(4, 124); }, {0x0000FF, 0xFFFFFF, 0x00FF00, 0xFF0000}},
    {"8-bit short palette",
     [] {
         BmpWriter w = Paletted(8);
         // Entry 3 is cut off, so the top-right pixel's index 3 has no colour, and the table
         // expects black for it.
         w.Palette.resize(3);
         w.ColoursUsed = 3;
         return w;
     },
     {0x0000FF, 0x000000, 0x00FF00, 0xFF0000}},
    {"24-bit",
     [] {
         BmpWriter w;
         // Each row is 6 bytes of blue-green-red padded to 8: the bottom row is red then green,
         // the top row blue then white.
         w.Pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
    {"24-bit top-down",
     [] {
         BmpWriter w;
         // A negative height makes the rows top-down, so the same bytes put red and green on the
         // top row.
         w.Height = -2;
         w.Pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
         return w;
     },
     {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
    {"24-bit core",
     [] {
         BmpWriter w;
         w.HeaderSize = 12;
         w.Pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
    {"16-bit 5-5-5",
     [] {
         BmpWriter w;
         w.BitCount = 16;
         // Uncompressed 16-bit pixels are read as 5-5-5: 0x7C00 is red, 0x03E0 green, 0x001F blue
         // and 0x7FFF white.
         w.Pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
    {"16-bit 5-6-5 bit fields",
     [] {
         BmpWriter w;
         w.BitCount = 16;
         w.Compression = 3;
         w.Masks = {0xF800, 0x07E0, 0x001F};
         w.Pixels = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
    {"16-bit 4-4-4-4 bit fields in V4",
     [] {
         BmpWriter w;
         // A 108-byte V4 header holding an alpha mask of 0xF000; the alpha bits are 0 in every
         // pixel, and the colours are still expected in full.
         w.HeaderSize = 108;
         w.BitCount = 16;
         w.Compression = 3;
         w.Masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
         w.Pixels = {0x00, 0x0F, 0xF0, 0x00, 0x0F, 0x00, 0xFF, 0x0F};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
    {"32-bit",
     [] {
         BmpWriter w;
         w.BitCount = 32;
         // The fourth byte 9 is not part of the colour; the format test below checks that it stays
         // as written.
         w.Pixels = {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
    {"32-bit bit fields, red in the low byte",
     [] {
         BmpWriter w;
         w.BitCount = 32;
         w.Compression = 3;
         w.Masks = {0x0000FF, 0x00FF00, 0xFF0000};
         w.Pixels = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}},
    {"RLE8",
     [] {
         BmpWriter w;
         w.BitCount = 8;
         // Compression 1 is RLE8, 2 is RLE4 and 3 is bit fields.
         w.Compression = 1;
         w.Palette = {Red, Green, Blue, White};
         // bottom row: runs of one 1 and one 0; end of line; top row: runs of one 2 and one 3;
         // end of bitmap.
         w.Pixels = {1, 1, 1, 0, 0, 0, 1, 2, 1, 3, 0, 1};
         return w;
     },
     {0x0000FF, 0xFFFFFF, 0x00FF00, 0xFF0000}},
    {"RLE4 with a delta",
     [] {
         BmpWriter w;
         w.BitCount = 4;
         w.Compression = 2;
         w.Palette = {Red, Green, Blue, White};
         // bottom row: runs of one 1 and one 0; end of line; a delta skips the top row's
         // first pixel, which keeps entry 0; a run of one 3; end of bitmap.
         w.Pixels = {1, 0x10, 1, 0x00, 0, 0, 0, 2, 1, 0, 1, 0x30, 0, 1};
         return w;
     },
     {0xFF0000, 0xFFFFFF, 0x00FF00, 0xFF0000}},
};

BmpWriter VariantNamed(const std::string& name) {
    for (const Variant& variant : Variants)
        if (name == variant.Name)
            return variant.Make();
    // An unknown name throws, so a misspelt variant stops the test rather than loading some
    // default.
    throw std::logic_error("no variant " + name);
}

} // namespace

TEST(BmpReader, EveryVariantGivesTheRightPixels) {
    for (const Variant& variant : Variants) {
        SCOPED_TRACE(variant.Name);
        // PixelRgb's second coordinate is the row from the top, so y = 0 is compared with the
        // first two expected values.
        const TBitmap bitmap = Load(variant.Make().Bytes());
        ASSERT_EQ(bitmap.Width(), 2);
        ASSERT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(PixelRgb(bitmap, 0, 0), variant.Expected[0]);
        EXPECT_EQ(PixelRgb(bitmap, 1, 0), variant.Expected[1]);
        EXPECT_EQ(PixelRgb(bitmap, 0, 1), variant.Expected[2]);
        EXPECT_EQ(PixelRgb(bitmap, 1, 1), variant.Expected[3]);
    }
}

TEST(BmpReader, KeepsFormatsThatNeedNoConversion) {
    // Paletted files keep their 8-bit and 1-bit formats and 32-bit stays 32-bit, rather than
    // everything being widened.
    EXPECT_EQ(Load(Paletted(8).Bytes()).PixelFormat(), pf8bit);
    EXPECT_EQ(Load(Paletted(1).Bytes()).PixelFormat(), pf1bit);
    const TBitmap thirtyTwo = Load(VariantNamed("32-bit").Bytes());
    EXPECT_EQ(thirtyTwo.PixelFormat(), pf32bit);
    EXPECT_EQ(thirtyTwo.ConstScanLine(0)[3], 9); // the fourth bytes stay as the file has them
    EXPECT_TRUE(Load(VariantNamed("24-bit top-down").Bytes()).TopDown());
}

TEST(BmpReader, WrittenFilesReadBack) {
    TBitmap original = UniformBitmap(13, 5, 10, 20, 30);
    SetPixel(original, 12, 4, 200, 100, 0);
    // A bitmap 13 pixels wide is saved and loaded again; 0xC86400 is 200, 100, 0 and 0x0A141E is
    // 10, 20, 30.
    const TBitmap back = Load(original.SaveToBytes());
    EXPECT_EQ(back.Width(), 13);
    EXPECT_EQ(PixelRgb(back, 12, 4), 0xC86400u);
    EXPECT_EQ(PixelRgb(back, 0, 0), 0x0A141Eu);
}

TEST(BmpReader, ShortOrForeignFilesFailWithTheirMessages) {
    // Empty input loads as an empty bitmap. Any 1 to 13 bytes, fewer than the 14-byte file header,
    // fail with the stream read error even though they are not "BM", so the header is read whole
    // before its signature is checked.
    EXPECT_TRUE(Load({}).Empty());
    for (size_t size = 1; size <= 13; ++size)
        EXPECT_EQ(LoadError(ByteArray(size, 'B')), StreamReadErrorMessage) << size;
    // A 16-byte PNG signature and chunk start fill the file header but fail the signature check.
    ByteArray png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    EXPECT_EQ(LoadError(png), InvalidBitmapMessage);
}

TEST(BmpReader, AHugeHeaderOnATinyFileFailsBeforeAllocating) {
    BmpWriter w;
    // 65535 x 65535 is about 4.29 billion pixels, above the 268,435,456 limit, and is refused
    // although only 6 pixel bytes follow.
    w.Width = 65535;
    w.Height = 65535;
    w.Pixels.resize(6);
    ByteArray bytes = w.Bytes();
    EXPECT_EQ(LoadError(bytes), "Bitmap image is too large: 65535 x 65535 pixels, more than the "
                                "limit of 268,435,456 pixels");
    // 100,000,000 pixels is under the limit, so the check against the file's length gives the
    // error instead.
    w.Width = 10000;
    w.Height = 10000;
    EXPECT_EQ(LoadError(w.Bytes()).rfind("Bitmap image is not valid: the file ends inside", 0), 0u);
    w.Width = 1;
    // The most negative height cannot be negated in 32 bits; the test asks only that the load
    // fails.
    w.Height = -2147483647 - 1;
    EXPECT_NE(LoadError(w.Bytes()), "(no error)");
}

TEST(BmpReader, RunLengthDataMustStayInsideThePicture) {
    // What the data does, and the reason the message gives.
    const std::tuple<const char*, ByteArray, const char*> cases[] = {
        // A 2-pixel row is padded to 4, as far as a run may reach.
        {"a run passes the row's padding", {5, 1, 0, 1}, "a run passes the end of its row"},
        {"an absolute run passes the row's padding",
         {0, 5, 1, 2, 3, 4, 5, 0, 0, 1},
         "a run passes the end of its row"},
        {"a run into the padding, then one past it",
         {3, 1, 2, 1, 0, 1},
         "a run passes the end of its row"},
        {"a jump leaves the picture", {0, 2, 5, 0, 0, 1}, "a jump leaves the picture"},
        {"the data stops inside a run", {2, 1, 0, 0, 2}, "the file ends inside its pixels"},
        {"the end of bitmap is missing", {2, 1, 0, 0, 2, 1}, "the file ends inside its pixels"},
        {"rows pass the top",
         {2, 1, 0, 0, 2, 1, 0, 0, 0, 0},
         "its rows pass the top of the picture"},
    };
    // Each case is a 2 x 2 RLE8 picture with a two-entry palette, so a row holds 2 pixels padded
    // to 4.
    for (const auto& [what, pixels, reason] : cases) {
        BmpWriter w;
        w.BitCount = 8;
        w.Compression = 1;
        w.Palette = {Red, Green};
        w.Pixels = pixels;
        EXPECT_EQ(LoadError(w.Bytes()), std::string("Bitmap image is not valid: ") + reason)
            << what;
    }
}

// As writers that encode each row with its padding leave them (ImageMagick's, for one).
TEST(BmpReader, RunsIntoTheRowPaddingAreClippedAtTheRowsEnd) {
    BmpWriter w;
    w.BitCount = 8;
    w.Compression = 1;
    w.Palette = {Red, Green};
    // A run of 4 of entry 1 fills the bottom row and its padding and is clipped to 2 pixels. Then
    // come an end of line and an absolute run of 3 (entries 0, 1, 1 plus a pad byte), whose third
    // pixel falls into the padding. An end of bitmap finishes it, so the top row is red, green.
    w.Pixels = {4, 1, 0, 0, 0, 3, 0, 1, 1, 0, 0, 1};
    const TBitmap bitmap = Load(w.Bytes());
    EXPECT_EQ(PixelRgb(bitmap, 0, 1), 0x00FF00u);
    EXPECT_EQ(PixelRgb(bitmap, 1, 1), 0x00FF00u);
    EXPECT_EQ(PixelRgb(bitmap, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelRgb(bitmap, 1, 0), 0x00FF00u);
}

TEST(BmpReader, MalformedHeadersFail) {
    auto with = [](std::function<void(BmpWriter&)> change) {
        // Starts from the default 24-bit 2 x 2 file with 16 pixel bytes, so each lambda's single
        // change is the only fault.
        BmpWriter w;
        w.Pixels.resize(16);
        change(w);
        return LoadError(w.Bytes());
    };
    const std::string invalid = "Bitmap image is not valid: ";
    const std::string noSize = invalid + "its width or height is 0 or negative";
    EXPECT_EQ(with([](BmpWriter& w) { w.Width = 0; }), noSize);
    EXPECT_EQ(with([](BmpWriter& w) { w.Width = -5; }), noSize);
    EXPECT_EQ(with([](BmpWriter& w) { w.BitCount = 7; }), invalid + "unsupported bit depth");
    EXPECT_EQ(with([](BmpWriter& w) { w.Compression = 4; }), // embedded JPEG
              invalid + "unsupported compression");
    EXPECT_EQ(with([](BmpWriter& w) { w.Compression = 1; }), // RLE8 at 24 bits
              invalid + "RLE8 needs 8 bits per pixel");
    // 200 matches none of the header sizes the reader knows.
    EXPECT_EQ(with([](BmpWriter& w) { w.HeaderSize = 200; }), invalid + "unknown header size");
    EXPECT_EQ(with([](BmpWriter& w) {
                  w.Compression = 1;
                  w.BitCount = 8;
                  w.Height = -2;
              }),
              invalid + "compressed rows cannot be top-down");
}

// Every damaged file loads or is refused with one of the reader's own messages; a cut file loads
// only when nothing but the padding of its last row is gone (or nothing is left at all).
bool ReadersOwnMessage(const std::string& error) {
    // A damaged file counts as handled if it fails with the stream read error or with a message
    // starting with the invalid-bitmap or too-large text.
    return error == StreamReadErrorMessage || error.rfind(InvalidBitmapMessage, 0) == 0 ||
           error.rfind("Bitmap image is too large: ", 0) == 0;
}

TEST(BmpReader, TruncatedAndBitFlippedFilesAreRefusedWithAMessage) {
    const ByteArray sources[] = {
        Paletted(8).Bytes(), Paletted(4, 124).Bytes(), VariantNamed("RLE8").Bytes(),
        VariantNamed("RLE4 with a delta").Bytes(), UniformBitmap(31, 17, 1, 2, 3).SaveToBytes()};
    // A fixed seed makes the flipped bits the same on every run, so a failure can be reproduced.
    std::mt19937 random(1);
    for (const ByteArray& source : sources) {
        // Every prefix from empty to one byte short of the whole file is loaded.
        for (size_t size = 0; size < source.size(); ++size) {
            const ByteArray cut(source.begin(), source.begin() + static_cast<long>(size));
            const std::string error = LoadError(cut);
            if (error == "(no error)")
                EXPECT_TRUE(size == 0 || size + 3 >= source.size()) << size;
            else
                EXPECT_TRUE(ReadersOwnMessage(error)) << size << ": " << error;
        }
        for (int round = 0; round < 300; ++round) {
            ByteArray flipped = source;
            // Flips one random bit of one random byte, 300 times for each source file.
            flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            const std::string error = LoadError(flipped);
            EXPECT_TRUE(error == "(no error)" || ReadersOwnMessage(error)) << error;
        }
    }
}
