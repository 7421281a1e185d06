/*
 * Tests that reading a whole file names the missing path and its system reason, and returns every
 * byte of a large file.
 */
#include "Files.h"
#include "Exception.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

TEST(ReadFileBytes, MissingFileNamesTheFullPathAndTheReason) {
    const std::string folder = TempFolder();
    try {
        // The path holds "/./", but the expected message names it without that step, so the error
        // reports the normalised full path.
        ReadFileBytes(folder + "/./nothing.bmp");
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot open file \"" + folder + "/nothing.bmp\". No such file or directory");
    }
    // A folder cannot be read as a file, and it fails with the same open error.
    EXPECT_THROW(ReadFileBytes(folder), EFOpenError);
}

TEST(ReadFileBytes, ReadsEveryByte) {
    const std::string path = TempFolder() + "/data";
    ByteArray bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    WriteBytes(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}
