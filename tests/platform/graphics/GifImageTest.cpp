/*
 * Tests TGIFImage decoding and refusal. Good files load through LoadFromFile and ToImage, and only
 * the first frame is compared. Broken byte streams go through LoadFromStream, and the exact
 * message each one raises is checked. Oversized headers on tiny files must be refused by the size
 * check before any image data is read.
 */
#include "GifImage.h"
#include "Bitmap.h"
#include "Exception.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QImage LoadGif(const std::string& name) {
    TGIFImage gif;
    gif.LoadFromFile(TestData("gif/" + name));
    return gif.ToImage();
}

// ErrorOf runs the load and returns the message of the exception it throws, which the tests
// compare as exact strings.
std::string LoadError(const ByteArray& bytes) {
    TGIFImage gif;
    return ErrorOf([&] { gif.LoadFromStream(bytes); });
}

} // namespace

TEST(GifImage, FirstFrameWithItsColoursAndTransparency) {
    const struct {
        const char* Name;
        // Square is the expected colour at (15, 10), inside each file's middle square.
        QRgb Square;
    } cases[] = {{"plain.gif", 0xFFFFFFFF},
                 {"interlaced.gif", 0xFFFFFFFF},
                 {"transparent.gif", 0x00000000},
                 {"animated.gif", 0xFFFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage image = LoadGif(c.Name);
        ASSERT_EQ(image.size(), QSize(40, 30));
        for (int y = 0; y < 30; ++y) {
            EXPECT_EQ(image.pixel(2, y), 0xFFFF0000u) << y;  // red left half
            EXPECT_EQ(image.pixel(35, y), 0xFF0000FFu) << y; // blue right half
        }
        // For transparent.gif only the alpha byte is compared, because the mask is 0xFF000000 when
        // Square is 0. That pixel must be fully transparent whatever RGB it carries.
        EXPECT_EQ(image.pixel(15, 10) & (c.Square == 0 ? 0xFF000000u : 0xFFFFFFFFu), c.Square);
    }
}

TEST(GifImage, BrokenFilesFail) {
    EXPECT_EQ(LoadError(ReadFileBytes(TestData("gif/not-a-gif.gif"))), InvalidGifSignatureMessage);
    // An empty stream fails at the signature, just as a file that is not a GIF does.
    EXPECT_EQ(LoadError({}), InvalidGifSignatureMessage);
    EXPECT_EQ(LoadError(ReadFileBytes(TestData("gif/signature-only.gif"))),
              "No screen descriptor detected");
    EXPECT_EQ(LoadError(ReadFileBytes(TestData("gif/truncated.gif"))),
              "Failed to read from given file");
    const ByteArray whole = ReadFileBytes(TestData("gif/interlaced.gif"));
    // Cut anywhere before its trailer, the file lacks image data, and giflib says which part.
    const std::set<std::string> gifErrors = {
        InvalidGifSignatureMessage, "No screen descriptor detected",
        "Failed to read from given file", "GIF image is not valid",
        "GIF image is not valid: its image data is too short"};
    // Every prefix, from 0 bytes up to two bytes short of the whole file, must fail with one of
    // the five messages. A count of 1 means the message is in the set.
    for (size_t size = 0; size + 1 < whole.size(); ++size) {
        const std::string error = LoadError(ByteArray(whole.begin(), whole.begin() + size));
        EXPECT_EQ(gifErrors.count(error), 1u) << size << ": " << error;
    }
}

TEST(GifImage, AHugeScreenOnATinyFileIsRefused) {
    // A logical screen and a frame of 65535 x 65535 pixels with two bytes of image data.
    ByteArray bytes = {'G',  'I',  'F',  '8',  '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0,
                       0,    0,    0,    0,    255, 255, 255,  ',',  0,    0,    0,    0,
                       0xFF, 0xFF, 0xFF, 0xFF, 0,   2,   2,    0x4C, 0x01, 0,    ';'};
    // rfind at position 0 returns 0 only when the message starts with this text. The size is
    // refused even though the file holds just two bytes of image data.
    EXPECT_EQ(LoadError(bytes).rfind("GIF image is too large: 65535 x 65535", 0), 0u);
    // Bytes 6-9 are the screen's width and height, and bytes 24-27 the frame's, each stored low
    // byte first. 0x1010 is 4112, small enough to pass the size check, so loading goes on and
    // fails on the short image data instead.
    bytes[6] = bytes[7] = bytes[8] = bytes[9] = 0x10; // a 4112 x 4112 screen
    bytes[24] = bytes[25] = bytes[26] = bytes[27] = 0x10;
    EXPECT_EQ(LoadError(bytes), "GIF image is not valid: its image data is too short");
}
