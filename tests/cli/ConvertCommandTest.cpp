#include "Bitmap.h"
#include "Cp1252.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Cli(const std::string& arguments, int& code) {
    return RunCommand(ShellQuote(TESSARO_CLI) + " " + arguments + " 2>&1", code);
}

} // namespace

TEST(ConvertCommand, TheBuiltInPictureInBothEncodings) {
    int code = -1;
    const std::string windows = Cli("convert --encoding windows-1252", code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(windows, ReadText(TestData("golden/builtin-picture.txt")));

    const std::string utf8 = Cli("convert", code);
    EXPECT_EQ(code, 0);
    std::string expected;
    for (size_t line = 0; line < 43; ++line)
        expected += Cp1252ToUtf8(windows.substr(line * 64, 62)) + "\n";
    EXPECT_EQ(utf8, expected);
}

TEST(ConvertCommand, WritesAFileAndTakesEveryKnownKind) {
    const std::string folder = TempFolder();
    const std::string bmp = folder + "/grey.bmp";
    WriteBytes(bmp, UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    int code = -1;
    const std::string out = folder + "/out.txt";
    EXPECT_EQ(
        Cli("convert " + ShellQuote(bmp) + " -o " + ShellQuote(out) + " --encoding windows-1252",
            code),
        "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadText(out), "\x94\x94\r\n\x94\x94\r\n");

    Cli("convert " + ShellQuote(TestData("jpeg/greyscale.jpg")) + " -o " + ShellQuote(out), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Utf8ToCp1252(ReadText(out)).size(), 6u * 18); // 6 lines of 17 characters and LF
}

TEST(ConvertCommand, FailuresSayWhyAndLeaveTheOutputAlone) {
    const std::string folder = TempFolder();
    const std::string out = folder + "/keep.txt";
    WriteBytes(out, std::string("kept"));
    WriteBytes(folder + "/one-row.bmp", UniformBitmap(14, 1, 0, 0, 0).SaveToBytes());
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/missing.bmp", "tessaro-cli: Cannot open file \"" + folder +
                                      "/missing.bmp\". No such file or directory\n"},
        {folder + "/one-row.bmp", "tessaro-cli: Scan line index out of range\n"},
        {TestData("jpeg/not-a-jpeg.jpg"), "tessaro-cli: JPEG error #53\n"},
        {folder + "/photo.png", "tessaro-cli: Unknown picture file extension (.png)\n"},
    };
    for (const auto& [picture, message] : cases) {
        int code = -1;
        EXPECT_EQ(Cli("convert " + ShellQuote(picture) + " -o " + ShellQuote(out), code), message);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(ReadText(out), "kept");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(ConvertCommand, UsageErrorsAndStandardOptions) {
    int code = -1;
    for (const char* arguments : {"", "frobnicate", "convert a.bmp b.bmp",
                                  "convert --encoding latin-9", "convert --nope"}) {
        const std::string output = Cli(arguments, code);
        EXPECT_EQ(code, 2) << arguments;
        EXPECT_NE(output.find("Try 'tessaro-cli --help'"), std::string::npos) << arguments;
    }
    EXPECT_NE(Cli("--help", code).find("convert"), std::string::npos);
    EXPECT_EQ(code, 0);
    EXPECT_NE(Cli("convert --help", code).find("--encoding"), std::string::npos);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Cli("--version", code).rfind("tessaro-cli ", 0), 0u);
    EXPECT_EQ(code, 0);
}

TEST(ConvertCommand, AFullStandardOutputIsAnError) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP();
    int code = -1;
    const std::string output =
        RunCommand(ShellQuote(TESSARO_CLI) + " convert 2>&1 >/dev/full", code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output, "tessaro-cli: Stream write error\n");
}
