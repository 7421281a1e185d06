#include "CliRun.h"
#include "Cp1252.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ConvertCommand, TheBuiltInPictureInBothEncodings) {
    const std::string folder = TempFolder();
    const CliRun windows = RunCli(folder, "convert --encoding windows-1252");
    EXPECT_EQ(windows.Code, 0);
    ASSERT_EQ(windows.Out.size(), 2752u);
    for (size_t line = 0; line < 43; ++line)
        EXPECT_EQ(windows.Out.substr(line * 64 + 62, 2), "\r\n");

    const CliRun utf8 = RunCli(folder, "convert");
    EXPECT_EQ(utf8.Code, 0);
    std::string expected;
    for (size_t line = 0; line < 43; ++line)
        expected += Cp1252ToUtf8(windows.Out.substr(line * 64, 62)) + "\n";
    EXPECT_EQ(utf8.Out, expected);
}

TEST(ConvertCommand, WritesAFileAndTakesEveryKnownKind) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/grey.bmp", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    CliRun run = RunCli(folder, "convert grey.bmp -o out.txt --encoding windows-1252");
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Out + run.Err, "");
    EXPECT_EQ(ReadText(folder + "/out.txt"), "\x94\x94\r\n\x94\x94\r\n");

    run = RunCli(folder, "convert " + ShellQuote(TestData("jpeg/greyscale.jpg")) + " -o out.txt");
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(Utf8ToCp1252(ReadText(folder + "/out.txt")).size(), 6u * 18); // 6 lines of 17 + LF
}

TEST(ConvertCommand, FailuresSayWhyAndLeaveTheOutputAlone) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/keep.txt", std::string("kept"));
    WriteBytes(folder + "/one-row.bmp", UniformBitmap(14, 1, 0, 0, 0).SaveToBytes());
    const std::pair<std::string, std::string> cases[] = {
        {"missing.bmp", "tessaro-cli: missing.bmp: No such file or directory\n"},
        {"one-row.bmp", "tessaro-cli: one-row.bmp: Scan line index out of range\n"},
        {TestData("jpeg/not-a-jpeg.jpg"),
         "tessaro-cli: " + TestData("jpeg/not-a-jpeg.jpg") +
             ": JPEG error #53 (Not a JPEG file: starts with 0x74 0x68)\n"},
    };
    for (const auto& [picture, message] : cases) {
        const CliRun run = RunCli(folder, "convert " + ShellQuote(picture) + " -o keep.txt");
        EXPECT_EQ(run.Err, message);
        EXPECT_EQ(run.Code, 1);
        EXPECT_EQ(ReadText(folder + "/keep.txt"), "kept");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3); // keep.txt, one-row.bmp and the captured standard error
}

TEST(ConvertCommand, AFullStandardOutputIsAnError) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP();
    const CliRun run = RunCli(TempFolder(), "convert >/dev/full");
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err, "tessaro-cli: Stream write error\n");
}
