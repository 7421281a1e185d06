/*
 * Builds ICO files in memory and checks that TIcon decodes them or refuses them. Put writes
 * little-endian fields. DibEntry builds one 4 x 2 entry of a given depth with its AND mask, and
 * IconFile wraps entries in the 6-byte header and 16-byte directory records. The tests check
 * pixels and transparency for each depth, the choice of the largest entry in a file on disk, and
 * that truncated, misdirected or bit-flipped files raise only EInvalidGraphic with
 * InvalidIconMessage.
 */
#include "Icon.h"
#include "Bitmap.h"
#include "Exception.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Writes the low `bytes` bytes of v, least significant first. For example, Put(out, 40, 4) appends
// 28 00 00 00.
void Put(ByteArray& out, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// An icon DIB entry of 4 x 2 pixels: colour rows, then the AND mask, bottom row first. The
// top row is (red, green, blue, white), the bottom row black; the mask makes the top row's
// last pixel transparent.
ByteArray DibEntry(int bits) {
    ByteArray dib;
    // These are BITMAPINFOHEADER fields: size 40, width 4, height, 1 plane, bit count, then six
    // zero fields for compression, image size, resolutions and colour counts.
    Put(dib, 40, 4);
    Put(dib, 4, 4);
    Put(dib, 4, 4); // colour and mask rows together
    Put(dib, 1, 2);
    Put(dib, static_cast<uint32_t>(bits), 2);
    for (int k = 0; k < 6; ++k)
        Put(dib, 0, 4);
    const QRgb colours[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Paletted depths get all 2^bits entries, written in blue, green, red, zero byte order.
    // Entries past the five colours are black.
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            const QRgb c = i < 5 ? colours[i] : 0;
            Put(dib, qBlue(c) | (qGreen(c) << 8) | (qRed(c) << 16), 4);
        }
    }
    auto row = [&](std::initializer_list<int> indexes) {
        ByteArray r;
        std::vector<int> v(indexes);
        // In 1-bit rows pixel x is bit 7 - x, and any nonzero index becomes 1.
        if (bits == 1) {
            uint8_t b = 0;
            for (int x = 0; x < 4; ++x)
                b |= static_cast<uint8_t>((v[x] ? 1 : 0) << (7 - x));
            r = {b};
        } else if (bits == 4) {
            // Two pixels per byte, with the first in the high nibble. For example, indexes 1, 2,
            // 3, 4 give bytes 0x12, 0x34.
            r = {static_cast<uint8_t>(v[0] << 4 | v[1]), static_cast<uint8_t>(v[2] << 4 | v[3])};
        } else if (bits == 8) {
            for (int i : v)
                r.push_back(static_cast<uint8_t>(i));
        } else {
            // 24- and 32-bit rows hold the colour itself as blue, green, red. The 32-bit zero
            // fourth byte leaves transparency to the mask.
            for (int i : v) {
                const QRgb c = colours[i];
                r.push_back(static_cast<uint8_t>(qBlue(c)));
                r.push_back(static_cast<uint8_t>(qGreen(c)));
                r.push_back(static_cast<uint8_t>(qRed(c)));
                if (bits == 32)
                    r.push_back(0); // no alpha: the mask decides
            }
        }
        // Every row is padded to a multiple of 4 bytes. A 1-bit row of one byte grows to 4, while
        // a 24-bit row of 12 bytes stays 12.
        while (r.size() % 4)
            r.push_back(0);
        dib.insert(dib.end(), r.begin(), r.end());
    };
    // The bottom row comes first, so the black row is image row 1 and the coloured row is image
    // row 0.
    row({0, 0, 0, 0});
    if (bits == 1)
        row({1, 1, 1, 1}); // two colours only: entry 1 (red) everywhere
    else
        row({1, 2, 3, 4});
    // Mask rows have 1 bit per pixel, MSB first, and are padded to 4 bytes. A set bit marks a
    // transparent pixel, so 0x10 (bit 4 = 7 - 3) clears only pixel 3.
    Put(dib, 0x00, 4); // bottom mask row: opaque
    Put(dib, 0x10, 4); // top mask row: pixel 3 transparent (bit 4 of the first byte)
    return dib;
}

ByteArray IconFile(const std::vector<std::pair<int, ByteArray>>& entries) {
    ByteArray file;
    Put(file, 0, 2);
    Put(file, 1, 2);
    Put(file, static_cast<uint32_t>(entries.size()), 2);
    // Entry data starts right after the header and directory. With one entry the offset is 6 + 16
    // = 22.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const auto& [side, data] : entries) {
        // Each directory record holds width, then height as side / 2, so side 4 gives the 4 x 2 of
        // DibEntry. Then come colour count and reserved (0), planes 1, bit count 32, data size and
        // offset.
        file.push_back(static_cast<uint8_t>(side));
        file.push_back(static_cast<uint8_t>(side / 2));
        Put(file, 0, 2);
        Put(file, 1, 2);
        Put(file, 32, 2);
        Put(file, static_cast<uint32_t>(data.size()), 4);
        Put(file, offset, 4);
        offset += static_cast<uint32_t>(data.size());
    }
    for (const auto& entry : entries)
        file.insert(file.end(), entry.second.begin(), entry.second.end());
    return file;
}

QImage LoadIcon(const ByteArray& bytes) {
    TIcon icon;
    icon.LoadFromStream(bytes);
    return icon.ToImage();
}

} // namespace

TEST(Icon, DibEntriesOfEveryDepthWithTheirMasks) {
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        // Pixel (0, 1) is the bottom row (black) and (0, 0) is red. The 1-bit entry has red across
        // its whole top row, so green and blue are checked only for deeper entries. For every
        // depth, pixel 3 of the top row must be transparent through the mask.
        const QImage image = LoadIcon(IconFile({{4, DibEntry(bits)}}));
        ASSERT_EQ(image.size(), QSize(4, 2));
        EXPECT_EQ(image.pixel(0, 1), 0xFF000000u);
        EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
        if (bits > 1) {
            EXPECT_EQ(image.pixel(1, 0), 0xFF00FF00u);
            EXPECT_EQ(image.pixel(2, 0), 0xFF0000FFu);
        }
        EXPECT_EQ(qAlpha(image.pixel(3, 0)), 0);
    }
}

TEST(Icon, TheLargestEntryIsShownAndPngEntriesDecode) {
    const QImage image = LoadIcon(ReadFileBytes(TestData("ico/png-and-dib.ico")));
    ASSERT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(image.pixel(10, 100) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(240, 100) & 0xFFFFFF, 0x0000FFu);
}

TEST(Icon, BrokenFilesFail) {
    const ByteArray good = IconFile({{4, DibEntry(8)}});
    // These cases are an empty file, a header cut at 4 bytes, a header declaring zero entries, and
    // a header with reserved field 1 and no directory.
    std::vector<ByteArray> bad = {{}, {0, 0, 1, 0}, {0, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 1, 0}};
    ByteArray outside = good;
    // Byte 18 is the low byte of the first entry's offset (bytes 18-21). The 8-bit entry is 40 +
    // 1024 + 8 + 8 = 1080 bytes and the file 1102, so an offset of 240 puts the entry's end at
    // 1320.
    outside[18] = 0xF0; // the entry's offset points past the end
    bad.push_back(outside);
    ByteArray tooLong = good;
    // Byte 14 is the low byte of the size 1080 (0x438). Setting it to 0xFF gives 0x4FF = 1279,
    // which runs from offset 22 past byte 1102.
    tooLong[14] = 0xFF; // the entry's size runs past the end
    bad.push_back(tooLong);
    // Every strict prefix of the good file, from empty up to one byte short, must be refused.
    for (size_t size = 0; size < good.size(); ++size)
        bad.emplace_back(good.begin(), good.begin() + size);
    for (const ByteArray& bytes : bad) {
        try {
            LoadIcon(bytes);
            ADD_FAILURE() << bytes.size() << " bytes loaded";
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Message(), InvalidIconMessage);
        }
    }
    // The fixed seed repeats the same 2000 single-bit flips on each run. A flipped file may still
    // load, but anything it throws must be EInvalidGraphic with the icon message, since any other
    // exception escapes and fails the test.
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        ByteArray flipped = good;
        flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        try {
            LoadIcon(flipped);
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Message(), InvalidIconMessage);
        }
    }
}
