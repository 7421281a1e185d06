// Rows turned upright as an EXIF orientation says give the text of the picture turned so
// beforehand, for every orientation, plain and scaled, with colours.

#include "BitmapRows.h"
#include "ConversionRun.h"
#include "ExifOrientation.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

// A picture with no symmetry: a colour that changes along both axes, and a dark corner.
TBitmap Asymmetric(int width, int height) {
    TBitmap bitmap = UniformBitmap(width, height, 255, 255, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool corner = x < width / 3 && y < height / 4;
            SetPixel(bitmap, x, y, static_cast<uint8_t>(corner ? 10 : x * 255 / width),
                     static_cast<uint8_t>(y * 255 / height), static_cast<uint8_t>((x + y) % 256));
        }
    return bitmap;
}

// The picture as orientation `orientation` shows it, turned pixel by pixel.
TBitmap Shown(const TBitmap& stored, int orientation) {
    const int w = stored.Width(), h = stored.Height();
    const bool turned = orientation >= 5;
    TBitmap shown = UniformBitmap(turned ? h : w, turned ? w : h, 0, 0, 0);
    for (int v = 0; v < shown.Height(); ++v)
        for (int u = 0; u < shown.Width(); ++u) {
            int x = u, y = v;
            switch (orientation) {
            case 2:
                x = w - 1 - u;
                break;
            case 3:
                x = w - 1 - u;
                y = h - 1 - v;
                break;
            case 4:
                y = h - 1 - v;
                break;
            case 5:
                x = v;
                y = u;
                break;
            case 6:
                x = v;
                y = h - 1 - u;
                break;
            case 7:
                x = w - 1 - v;
                y = h - 1 - u;
                break;
            case 8:
                x = w - 1 - v;
                y = u;
                break;
            }
            const uint32_t rgb = PixelRgb(stored, x, y);
            SetPixel(shown, u, v, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                     static_cast<uint8_t>(rgb));
        }
    return shown;
}

} // namespace

TEST(OrientedRows, EachOrientationGivesThePictureTurnedFirst) {
    const TBitmap stored = Asymmetric(70, 98);
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (const int columns : {0, 13}) {
            ConversionOptions options;
            options.Colours = true;
            options.Columns = columns;
            ConversionOptions turned = options;
            turned.Orientation = orientation;
            BitmapRowSource storedRows(stored);
            const ConversionResult upright = RunConversion(storedRows, turned);
            const TBitmap shown = Shown(stored, orientation);
            BitmapRowSource shownRows(shown);
            const ConversionResult expected = RunConversion(shownRows, options);
            EXPECT_EQ(upright.Lines.Text(), expected.Lines.Text()) << orientation << " " << columns;
            EXPECT_EQ(upright.Colours, expected.Colours) << orientation << " " << columns;
            EXPECT_EQ(upright.Width, expected.Width) << orientation;
        }
}

// The orientation a JPEG's EXIF segment records, in either byte order; damaged or missing
// data means the picture as stored.
TEST(OrientedRows, TheOrientationComesFromTheExifSegment) {
    const auto jpeg = [](std::string tiff) {
        std::string exif = "Exif" + std::string(2, '\0') + tiff;
        const size_t length = exif.size() + 2;
        return std::string("\xFF\xD8\xFF\xE0\x00\x04..", 8) + "\xFF\xE1" +
               static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + exif +
               "\xFF\xDA";
    };
    const std::string little("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 22);
    const std::string big("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x08\0\0", 22);
    // The same entry with the value stored as another integer type.
    const auto typed = [](std::string tiff, size_t typeAt, char type) {
        tiff[typeAt] = type;
        return tiff;
    };
    const std::string bigLong("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x04\0\0\0\x01\0\0\0\x08", 22);
    const std::string negative("II*\0\x08\0\0\0\x01\0\x12\x01\x09\0\x01\0\0\0\xFA\xFF\xFF\xFF", 22);
    const std::pair<std::string, int> cases[] = {
        {jpeg(little), 6},
        {jpeg(big), 8},
        {jpeg(typed(little, 12, 4)), 6}, // LONG
        {jpeg(typed(little, 12, 9)), 6}, // SLONG
        {jpeg(bigLong), 8},
        {jpeg(typed(bigLong, 13, 9)), 8},
        {jpeg(negative), 1},                     // SLONG -6
        {jpeg(typed(little, 12, 5)), 1},         // a RATIONAL is no orientation
        {jpeg(typed(little, 12, 1)), 1},         // nor a BYTE
        {jpeg(little.substr(0, 16)), 1},         // cut short
        {jpeg("XX*\0" + little.substr(4)), 1},   // no byte order
        {std::string("\xFF\xD8\xFF\xDA", 4), 1}, // no EXIF before the scan
        {std::string("\x89PNG", 4), 1},          // no JPEG
    };
    for (const auto& [bytes, orientation] : cases)
        EXPECT_EQ(JpegOrientation(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                  orientation)
            << orientation;
}
