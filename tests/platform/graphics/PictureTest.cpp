#include "Picture.h"
#include "Bitmap.h"
#include "Exception.h"
#include "JpegImage.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

TEST(Picture, FileExtensionFollowsTheLastFullStopOfTheName) {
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
    picture.OnChange = [&] { ++changes; };
    picture.SetGraphic(std::make_unique<TBitmap>(UniformBitmap(5, 6, 1, 1, 1)));
    TGraphic* before = picture.Graphic();

    WriteBytes(folder + "/bad.bmp", std::string("this is not a bitmap file"));
    WriteBytes(folder + "/short.bmp", std::string("BM123"));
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
    EXPECT_EQ(picture.Bitmap(), nullptr);
}

TEST(Picture, EmptyFilesLoadAsEmptyPictures) {
    const std::string folder = TempFolder();
    for (const char* name : {"/empty.bmp", "/empty.jpg", "/empty.jpeg"}) {
        WriteBytes(folder + name, std::string());
        TPicture picture;
        picture.LoadFromFile(folder + name);
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_TRUE(picture.Graphic()->Empty()) << name;
    }
}
