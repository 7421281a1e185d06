#include "ConversionRun.h"
#include "Exception.h"
#include "Picture.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

// Every file under tests/data/bad is refused with an error, by its loader or by the conversion
// on either path; under the sanitizers of CI this also proves that none reads out of bounds.
TEST(BadFiles, EveryBrokenFileFailsCleanly) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestData("bad"))) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        bool refused = false;
        try {
            TPicture picture;
            picture.LoadFromFile(path);
            RunConversion(picture, BitmapFilterIndex);
            RunConversion(picture, JpegFilterIndex);
        } catch (const Exception& error) {
            refused = !error.Message().empty();
        }
        EXPECT_TRUE(refused) << path;
    }
}
