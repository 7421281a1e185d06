#include "ConversionRun.h"
#include "Exception.h"
#include "Picture.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <string>

// Every file under tests/data/bad (faults found and made by hand) and every damaged file of the
// fuzz seeds is refused with an error, by its loader or by the conversion on either path; under
// the sanitizers of CI this also proves that none reads out of bounds.
TEST(BadFiles, EveryBrokenFileFailsCleanly) {
    ASSERT_FALSE(FilesUnder({TestData("bad")}).empty());
    ASSERT_FALSE(FilesUnder({FuzzSeed("")}).empty());
    for (const std::string& path : FilesUnder({TestData("bad"), FuzzSeed("")})) {
        bool refused = false;
        try {
            TPicture picture;
            picture.LoadFromFile(path);
            RunConversion(picture, DecodePath::Bitmap);
            RunConversion(picture, DecodePath::Jpeg);
        } catch (const Exception& error) {
            refused = !error.Message().empty();
        }
        EXPECT_TRUE(refused) << path;
    }
}
