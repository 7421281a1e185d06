// A BMP file converted from its rows as they are read, plain or run-length, gives the text of
// the loaded bitmap, and any file whose rows cannot be read so is left to the loader.
#include "Bitmap.h"
#include "BmpCodec.h"
#include "ConversionRun.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "Picture.h"
#include "ReferenceConversion.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Pixels and palette of every value, so that every cell gets its own grey.
TBitmap NoiseBitmap(int width, int height, TPixelFormat format) {
    // Seeded from the size and depth, so each case gets its own noise yet repeats from run to run:
    // 7 x 14 starts from 917 + 98 plus the format's value.
    std::mt19937 random(static_cast<unsigned>(width * 131 + height * 7 + format));
    PixelStore store(width, height, format);
    for (uint8_t& byte : store.Bits)
        byte = static_cast<uint8_t>(random());
    for (TRGBQuad& entry : store.Palette)
        entry = TRGBQuad{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                         static_cast<uint8_t>(random()), 0};
    TBitmap bitmap;
    bitmap.SetStore(std::move(store));
    return bitmap;
}

// The same picture with its rows stored top row first.
ByteArray TopDown(const ByteArray& bottomUp, int height, size_t stride) {
    ByteArray file = bottomUp;
    // Bytes 10 to 13 of a BMP file header hold where the pixels start; each stored row then takes
    // its mirror, so with a height of 3, rows 0, 1, 2 take 2, 1, 0, padding included.
    const size_t pixels = ReadU32(file.data() + 10);
    for (int row = 0; row < height; ++row)
        std::memcpy(file.data() + pixels + stride * static_cast<size_t>(row),
                    bottomUp.data() + pixels + stride * static_cast<size_t>(height - 1 - row),
                    stride);
    // The height in the info header sits at byte 22, after the 14-byte file header, the header
    // size and the width; a negative height marks rows stored top row first.
    const int32_t negative = -height;
    std::memcpy(file.data() + 22, &negative, 4);
    return file;
}

// The reference: the loaded picture's text and size, or its error, as one string so that errors
// compare too.
std::string LoadedText(const std::string& path) {
    try {
        TPicture picture;
        picture.LoadFromFile(path);
        const ConversionResult result = RunConversion(picture, DecodePath::Bitmap);
        return result.Lines.Text() + std::to_string(result.Width) + "x" +
               std::to_string(result.Height);
    } catch (const Exception& error) {
        return "error: " + error.Message();
    }
}

// Sets `streamed` only when the rows path answers; an empty answer means it left the file to the
// loader.
std::string RowsText(const std::string& path, bool& streamed) {
    try {
        const std::optional<ConversionResult> result = ConvertBmpFileRows(path);
        streamed = result.has_value();
        if (!result)
            return "not streamed";
        return result->Lines.Text() + std::to_string(result->Width) + "x" +
               std::to_string(result->Height);
    } catch (const Exception& error) {
        return "error: " + error.Message();
    }
}

} // namespace

TEST(BmpFileRows, EveryDepthAndRowOrderGivesTheLoadedBitmapsText) {
    const std::string folder = TempFolder();
    struct {
        int Width, Height;
    } sizes[] = {{1, 2}, {7, 14}, {13, 29}, {64, 30}, {71, 43}};
    for (const auto& size : sizes) {
        for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
            const ByteArray bottomUp = NoiseBitmap(size.Width, size.Height, format).SaveToBytes();
            // The stored row length, padding included, which TopDown needs to move whole rows.
            const size_t stride = DibStride(size.Width, BitsPerPixel(format));
            for (const bool topDown : {false, true}) {
                const std::string what =
                    std::to_string(size.Width) + "x" + std::to_string(size.Height) + " at " +
                    std::to_string(BitsPerPixel(format)) + " bits" + (topDown ? ", top-down" : "");
                const std::string path = folder + "/picture.bmp";
                WriteBytes(path, topDown ? TopDown(bottomUp, size.Height, stride) : bottomUp);
                bool streamed = false;
                EXPECT_EQ(RowsText(path, streamed), LoadedText(path)) << what;
                EXPECT_TRUE(streamed) << what;
            }
        }
    }
}

TEST(BmpFileRows, FilesThatAreNotPlainGoToTheLoader) {
    const std::string folder = TempFolder();
    const ByteArray good = NoiseBitmap(30, 28, pf24bit).SaveToBytes();
    // At 24 bits a row of 30 pixels is 90 bytes padded to 92, so cutting 10 bytes takes pixels
    // from the last stored row, not only padding.
    ByteArray shortPixels(good.begin(), good.end() - 10); // more than the padding
    ByteArray zeroWidth = good;
    // Bytes 18 to 21 hold the width.
    std::memset(zeroWidth.data() + 18, 0, 4);
    ByteArray runLength = NoiseBitmap(30, 28, pf8bit).SaveToBytes();
    // Byte 30 is the compression field.
    runLength[30] = 1; // BI_RLE8, with noise for data
    const std::pair<const char*, ByteArray> cases[] = {
        {"empty", {}},
        {"a few bytes", ByteArray(good.begin(), good.begin() + 20)},
        {"pixels cut short", shortPixels},
        {"zero width", zeroWidth},
        {"run-length data the loader refuses", runLength},
        {"not a bitmap", ByteArray{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [what, bytes] : cases) {
        const std::string path = folder + "/picture.bmp";
        WriteBytes(path, bytes);
        // Starts true, so only an answer of no stream passes; a thrown error gives a different
        // string.
        bool streamed = true;
        EXPECT_EQ(RowsText(path, streamed), "not streamed") << what;
        // ...and the file's own conversion is still the loaded one, error and all.
        std::string whole;
        try {
            const ConversionResult result = ReferenceConvertPictureFile(path);
            whole = result.Lines.Text() + std::to_string(result.Width) + "x" +
                    std::to_string(result.Height);
        } catch (const Exception& error) {
            whole = "error: " + error.Message();
        }
        EXPECT_EQ(whole, LoadedText(path)) << what;
    }
    bool streamed = true;
    // A missing file and a folder are declined too, not reported as errors.
    EXPECT_EQ(RowsText(folder + "/missing.bmp", streamed), "not streamed");
    EXPECT_EQ(RowsText(folder, streamed), "not streamed");
}
