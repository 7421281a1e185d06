#include "Files.h"
#include "Exception.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ReadFileBytes, MissingFileNamesTheFullPathAndTheReason) {
    const std::string folder = TempFolder();
    try {
        ReadFileBytes(folder + "/./nothing.bmp");
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot open file \"" + folder + "/nothing.bmp\". No such file or directory");
    }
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

TEST(WriteFileAtomically, ReplacesTheWholeFileAndKeepsItsPermissions) {
    const std::string folder = TempFolder();
    const std::string path = folder + "/out.txt";
    WriteBytes(path, std::string(10000, 'x'));
    ::chmod(path.c_str(), 0640);
    WriteFileAtomically(path, "new", 3);
    EXPECT_EQ(ReadText(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

namespace {

ssize_t DiskFull(int fd, const void* data, size_t size) {
    if (size > 4)
        size = 4; // a few bytes go through, then the disk is full
    const ssize_t written = ::write(fd, data, size);
    static int calls = 0;
    if (++calls % 2 == 0) {
        errno = ENOSPC;
        return -1;
    }
    return written;
}

} // namespace

TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string folder = TempFolder();
    const std::string path = folder + "/keep.txt";
    WriteBytes(path, std::string("precious"));
    try {
        WriteFileAtomically(path, "replacement text", 16, DiskFull);
        FAIL();
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "Stream write error");
    }
    EXPECT_EQ(ReadText(path), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically, ReadOnlyTargetIsRefusedUntouched) {
    const std::string folder = TempFolder();
    const std::string path = folder + "/ro.txt";
    WriteBytes(path, std::string("old"));
    ::chmod(path.c_str(), 0444);
    try {
        WriteFileAtomically(path, "new", 3);
        FAIL();
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file \"" + path + "\". Permission denied");
    }
    EXPECT_EQ(ReadText(path), "old");
}

TEST(WriteFileAtomically, FolderThatCannotBeWrittenIsRefused) {
    const std::string missing = TempFolder() + "/no/such/folder/out.txt";
    try {
        WriteFileAtomically(missing, "x", 1);
        FAIL();
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot create file \"" + missing + "\". No such file or directory");
    }
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    const std::string folder = TempFolder();
    ::chmod(folder.c_str(), 0555);
    EXPECT_THROW(WriteFileAtomically(folder + "/out.txt", "x", 1), EFCreateError);
    EXPECT_FALSE(fs::exists(folder + "/out.txt"));
}
