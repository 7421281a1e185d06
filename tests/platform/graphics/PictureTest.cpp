/*
 * Checks how TPicture turns a file name into a graphic and loads it. The extension picks the kind
 * in any letter case. A failed load throws with an exact message, while the held graphic and the
 * OnChange count stay as they were. An empty file gives an empty graphic, and each decoder refuses
 * a picture larger than the current pixel limit. The limit test loads each file once to learn its
 * size, then loads it again under a ScopedPictureLimit one pixel below that size and then exactly
 * at it.
 */
#include "Picture.h"
#include "Bitmap.h"
#include "Exception.h"
#include "JpegImage.h"
#include "Limits.h"
#include "MetafileWriters.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

TEST(Picture, FileExtensionFollowsTheLastFullStopOfTheName) {
    // The extension comes only from the last part of the path: "/x.y/scan" has its full stop in a
    // folder name and gives "", and a name ending in a full stop also gives "". Case is kept, so
    // "JPEG" stays upper case.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/praia.jpg", "jpg"},
        {"foto.final.JPEG", "JPEG"},
        {"/x.y/scan", ""},
        {"C:\\Fotos\\x.bmp", "bmp"},
        {"C:scan", ""},
        {"trailing.", ""},
    };
    for (const auto& [name, extension] : cases)
        EXPECT_EQ(TPicture::FileExtension(name), extension) << name;
}

TEST(Picture, TheExtensionChoosesTheKindInAnyCase) {
    EXPECT_STREQ(TPicture::CreateGraphicFor("FOTO.JPG")->ClassName(), "TJPEGImage");
    EXPECT_STREQ(TPicture::CreateGraphicFor("a.jpeg")->ClassName(), "TJPEGImage");
    EXPECT_STREQ(TPicture::CreateGraphicFor("a.Bmp")->ClassName(), "TBitmap");
    // An unknown extension and a missing one both throw; for "noextension" FileExtension gives "",
    // so the expected message reads "Unknown picture file extension (.)".
    for (const char* name : {"shot.PNG", "noextension"}) {
        try {
            TPicture::CreateGraphicFor(name);
            FAIL() << name;
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Message(),
                      "Unknown picture file extension (." + TPicture::FileExtension(name) + ")");
        }
    }
}

TEST(Picture, AFailedLoadKeepsTheOldPicture) {
    const std::string folder = TempFolder();
    TPicture picture;
    int changes = 0;
    // Counts change notifications; SetGraphic below makes the first, and none of the failed loads
    // may add to it.
    picture.OnChange = [&] { ++changes; };
    picture.SetGraphic(std::make_unique<TBitmap>(UniformBitmap(5, 6, 1, 1, 1)));
    TGraphic* before = picture.Graphic();

    WriteBytes(folder + "/bad.bmp", std::string("this is not a bitmap file"));
    // Starts with the "BM" signature but ends inside the header, so it fails with the stream read
    // error rather than the invalid bitmap message.
    WriteBytes(folder + "/short.bmp", std::string("BM123"));
    // picture.png is never written, yet its expected message is about the extension, so the
    // extension is checked before the file is opened.
    const std::pair<std::string, std::string> failures[] = {
        {folder + "/missing.jpg",
         "Cannot open file \"" + folder + "/missing.jpg\". No such file or directory"},
        {folder + "/bad.bmp", InvalidBitmapMessage},
        {folder + "/short.bmp", StreamReadErrorMessage},
        {TestData("jpeg/not-a-jpeg.jpg"), "JPEG error #53"},
        {folder + "/picture.png", "Unknown picture file extension (.png)"},
    };
    for (const auto& [path, message] : failures) {
        try {
            picture.LoadFromFile(path);
            FAIL() << path;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), message);
        }
        EXPECT_EQ(picture.Graphic(), before);
    }
    EXPECT_EQ(changes, 1);

    picture.LoadFromFile(TestData("jpeg/colour-420.jpg"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picture.Width(), 123);
    // The new graphic is a JPEG, so the picture holds no bitmap.
    EXPECT_EQ(picture.Bitmap(), nullptr);
}

TEST(Picture, EmptyFilesLoadAsEmptyPictures) {
    const std::string folder = TempFolder();
    for (const char* name : {"/empty.bmp", "/empty.jpg", "/empty.jpeg"}) {
        WriteBytes(folder + name, std::string());
        TPicture picture;
        picture.LoadFromFile(folder + name);
        // Empty bmp, jpg and jpeg files each load to a non-null graphic that reports Empty, rather
        // than throwing.
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_TRUE(picture.Graphic()->Empty()) << name;
    }
}

// Fuzzing lowers the picture limit, so that the decoders refuse larger pictures as they refuse
// those past the program's own limit: before holding them, with the limit in the message.
TEST(Picture, LimitsAreWrittenInGroupsOfThreeDigits) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {268435456, "268,435,456"},
        {-1234567, "-1,234,567"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
    };
    for (const auto& [number, written] : cases)
        EXPECT_EQ(GroupedDigits(number), written);
}

TEST(Picture, ALoweredPictureLimitHoldsForEveryKind) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/frame.wmf", WmfWriter(30, 20).Bytes());
    WriteBytes(folder + "/frame.emf", EmfWriter(30, 20).Bytes());
    const std::pair<std::string, const char*> cases[] = {
        {TestData("bmp/rle8-runs.bmp"), "Bitmap image"},
        {TestData("gif/plain.gif"), "GIF image"},
        {TestData("jpeg/colour-420.jpg"), "JPEG image"},
        {folder + "/frame.wmf", "Metafile"},
        {folder + "/frame.emf", "Metafile"},
    };
    for (const auto& [file, kind] : cases) {
        TPicture picture;
        picture.LoadFromFile(file);
        const int64_t width = picture.Width(), height = picture.Height();
        // The product must be above 1 so that the lowered limit below is still at least 1.
        ASSERT_GT(width * height, 1) << file;
        {
            // One pixel under the picture's count must refuse it, and the message repeats the size
            // and the lowered limit in grouped digits.
            const ScopedPictureLimit limit(width * height - 1);
            TPicture refused;
            try {
                refused.LoadFromFile(file);
                ADD_FAILURE() << file << " loads";
            } catch (const EInvalidGraphic& error) {
                EXPECT_EQ(error.Message(),
                          std::string(kind) + " is too large: " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels, more than the limit of " +
                              GroupedDigits(width * height - 1) + " pixels")
                    << file;
            }
            // At exactly width times height the load succeeds, so a picture may reach the limit
            // but not pass it.
            const ScopedPictureLimit exact(width * height);
            TPicture taken;
            taken.LoadFromFile(file);
            EXPECT_EQ(taken.Width(), width) << file;
        }
        // Once both scoped limits are gone, the default limit is in force again.
        EXPECT_EQ(MaxPicturePixels(), DefaultMaxPicturePixels);
    }
}
