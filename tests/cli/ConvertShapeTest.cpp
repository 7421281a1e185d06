// `convert --match shape` through the program, with the options it goes with.
#include "CliMessages.h"
#include "CliRun.h"
#include "SpecialFiles.h"
#include "SysUtils.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

std::string Characters(std::string text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') { // a colour's escape, up to its final letter
            while (i < text.size() && text[i] != 'm')
                ++i;
            continue;
        }
        plain += text[i];
    }
    return plain;
}

} // namespace

// The built-in picture's art, pinned whole; tone is the default and stays the plain output.
TEST(ConvertShape, TheBuiltInPictureAsPinned) {
    const std::string folder = TempFolder();
    const CliRun shape = RunCli(folder, "convert --builtin --match shape");
    EXPECT_EQ(shape.Code, 0) << shape.Err;
    EXPECT_EQ(shape.Out, ReadText(TestData("golden/builtin-picture-shape.txt")));
    EXPECT_EQ(RunCli(folder, "convert --builtin --match tone").Out,
              RunCli(folder, "convert --builtin").Out);
    EXPECT_NE(RunCli(folder, "convert --builtin --match shape --invert").Out, shape.Out);

    const CliRun wrong = RunCli(folder, "convert --match edges");
    EXPECT_EQ(wrong.Code, 2);
    EXPECT_NE(wrong.Err.find(Format(UnknownChoiceFormat, "match", "edges", "tone or shape")),
              std::string::npos)
        << wrong.Err;
}

// Standard input, a scaled size, colour, a web page, a picture of the text and a batch all
// carry the same characters.
TEST(ConvertShape, GoesWithEveryOutput) {
    const std::string folder = TempFolder();
    const std::string jpeg = ShellQuote(TestData("jpeg/colour-444.jpg"));
    const CliRun file = RunCli(folder, "convert --match shape --columns 12 " + jpeg);
    ASSERT_EQ(file.Code, 0) << file.Err;
    EXPECT_EQ(file.Out.find('\n'), 12u);
    EXPECT_EQ(RunCli(folder, "convert --match shape --columns 12", "cat " + jpeg + " |").Out,
              file.Out);
    // In colour each cell takes two colours and a symbol terminals draw themselves: no letters.
    const CliRun coloured = RunCli(folder, "convert --match shape --columns 12 --colour " + jpeg);
    EXPECT_NE(coloured.Out.find("\x1b[48;2;"), std::string::npos);
    const std::string symbols = Characters(coloured.Out);
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), '\n'), 4);
    EXPECT_EQ(
        symbols.find_first_of(
            "!\"#$%&'()*+,-./"
            "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"),
        std::string::npos)
        << symbols;
    const CliRun page = RunCli(folder, "convert --match shape --columns 12 --html " + jpeg);
    EXPECT_NE(page.Out.find("<html"), std::string::npos);

    EXPECT_EQ(RunCli(folder, "convert --match shape --columns 12 --png art.png " + jpeg).Code, 0);
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/art.png").c_str(), &info), 0);
    EXPECT_GT(info.st_size, 0);

    const CliRun batch = RunCli(folder, "convert --match shape --columns 12 -d out " + jpeg + " " +
                                            ShellQuote(TestData("jpeg/colour-420.jpg")));
    EXPECT_EQ(batch.Code, 0) << batch.Err;
    EXPECT_EQ(ReadText(folder + "/out/colour-444.txt"), file.Out);

    // The candidates: --chars gives the only characters the art may use.
    const CliRun set = RunCli(folder, "convert --match shape --columns 12 --chars ' /|' " + jpeg);
    ASSERT_EQ(set.Code, 0) << set.Err;
    EXPECT_EQ(set.Out.find_first_not_of(" /|\n"), std::string::npos) << set.Out;
}
