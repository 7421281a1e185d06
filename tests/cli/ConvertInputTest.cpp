// What convert reads: standard input or files, the kind told from the content, names as
// bytes, and one line for every failure.

#include "CliRun.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

namespace {

// A colour picture of 5 x 4 cells, with a gradient in every channel.
QImage Colourful() {
    QImage image(35, 56, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 4, 255 - x * 3 - y));
    return image;
}

std::string Bmp(const QImage& image) {
    TBitmap bitmap;
    bitmap.CopyFromImage(image);
    const ByteArray bytes = bitmap.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

std::string Saved(const QImage& image, const std::string& folder, const char* format) {
    const std::string path = folder + "/saved";
    EXPECT_TRUE(image.save(QString::fromStdString(path), format, 100)) << format;
    return ReadText(path);
}

} // namespace

TEST(ConvertInput, StandardInputIsReadWhenItIsAPipeOrAFile) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/picture.bmp", Bmp(Colourful()));
    const std::string picture = RunCli(folder, "convert picture.bmp").Out;
    const std::string builtin = RunCli(folder, "convert").Out;
    ASSERT_FALSE(picture.empty());
    ASSERT_NE(picture, builtin);
    const struct {
        const char* Before;
        const char* Arguments;
        const std::string& Expected;
    } cases[] = {
        {"cat picture.bmp |", "convert", picture},   {"", "convert <picture.bmp", picture},
        {"cat picture.bmp |", "convert -", picture}, {"", "convert - <picture.bmp", picture},
        {"", "convert </dev/null", builtin},         {"", "convert <&-", builtin},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(folder, c.Arguments, c.Before);
        EXPECT_EQ(run.Out, c.Expected) << c.Before << " " << c.Arguments;
        EXPECT_EQ(run.Err, "") << c.Before << " " << c.Arguments;
        EXPECT_EQ(run.Code, 0) << c.Before << " " << c.Arguments;
    }
    for (const char* arguments : {"convert", "convert -"}) {
        const CliRun empty = RunCli(folder, arguments, ": |");
        EXPECT_EQ(empty.Err, "tessaro-cli: -: no picture on standard input\n");
        EXPECT_EQ(empty.Out, "");
        EXPECT_EQ(empty.Code, 1);
    }
}

TEST(ConvertInput, TheKindComesFromTheContent) {
    const std::string folder = TempFolder();
    const QImage colourful = Colourful();
    WriteBytes(folder + "/reference.bmp", Bmp(colourful));
    const std::string expected = RunCli(folder, "convert reference.bmp").Out;
    QImage translucent(35, 56, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 0, 0, 128)); // black at half strength over white: grey 127
    QImage grey(35, 56, QImage::Format_RGB32);
    grey.fill(qRgb(127, 127, 127));
    WriteBytes(folder + "/grey.bmp", Bmp(grey));
    const std::string expectedGrey = RunCli(folder, "convert grey.bmp").Out;
    const std::string jpeg = ReadText(TestData("jpeg/colour-420.jpg"));
    WriteBytes(folder + "/photo.jpg", jpeg);
    const std::string expectedJpeg = RunCli(folder, "convert photo.jpg").Out;
    ASSERT_FALSE(expectedJpeg.empty());

    const struct {
        const char* Name; // a misleading extension, or none
        std::string Bytes;
        const std::string& Expected;
    } cases[] = {
        {"png.jpg", Saved(colourful, folder, "PNG"), expected},
        {"tiff.bmp", Saved(colourful, folder, "TIFF"), expected},
        {"webp.gif", Saved(colourful, folder, "WEBP"), expected},
        {"ppm", Saved(colourful, folder, "PPM"), expected},
        {"bmp.png", Bmp(colourful), expected},
        {"translucent.png.ico", Saved(translucent, folder, "PNG"), expectedGrey},
        {"jpeg.bmp", jpeg, expectedJpeg},
    };
    for (const auto& c : cases) {
        WriteBytes(folder + "/" + c.Name, c.Bytes);
        const CliRun run = RunCli(folder, std::string("convert ") + c.Name);
        EXPECT_EQ(run.Out, c.Expected) << c.Name;
        EXPECT_EQ(run.Err, "") << c.Name;
        EXPECT_EQ(run.Code, 0) << c.Name;
    }
}

TEST(ConvertInput, FileNamesAreBytes) {
    const std::string folder = TempFolder();
    const std::string latin1 = "caf\xE9.bmp"; // not UTF-8
    WriteBytes(folder + "/" + latin1, Bmp(Colourful()));
    const std::string expected = RunCli(folder, "convert " + ShellQuote(latin1)).Out;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(RunCli(folder, "convert < " + ShellQuote(latin1)).Out, expected);
    const CliRun missing = RunCli(folder, "convert " + ShellQuote("\xE9t\xE9.png"));
    EXPECT_EQ(missing.Err, "tessaro-cli: \xE9t\xE9.png: No such file or directory\n");
}

TEST(ConvertInput, EveryFailureIsOneLineAndTheBatchGoesOn) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/good.bmp", Bmp(Colourful()));
    const std::string good = RunCli(folder, "convert good.bmp").Out;
    const std::string png = Saved(Colourful(), folder, "PNG");
    std::filesystem::create_directory(folder + "/folder.png");
    const struct {
        const char* Name;
        std::string Bytes; // written unless the case is about a missing file or a folder
        const char* Message;
    } cases[] = {
        {"text.jpg", "hello", "JPEG error #53 (Not a JPEG file: starts with 0x68 0x65)"},
        {"text.gif", "hello", "GIF image is not valid: it does not start with GIF87a or GIF89a"},
        {"cut.gif", ReadText(TestData("gif/truncated.gif")),
         "GIF image is not valid: the file ends before the picture does"},
        {"text.txt", "hello", "not a picture of any kind tessaro-cli reads"},
        {"text", "hello", "not a picture of any kind tessaro-cli reads"},
        {"cut.png", png.substr(0, 60), "PNG image is not valid: Unable to read image data"},
        {"empty.png", "", "the file is empty"},
        {"missing.png", {}, "No such file or directory"},
        {"folder.png", {}, "Is a directory"},
    };
    std::string arguments = "convert good.bmp";
    std::string expectedErrors;
    for (const auto& c : cases) {
        if (!c.Bytes.empty() || std::string(c.Name) == "empty.png")
            WriteBytes(folder + "/" + c.Name, c.Bytes);
        arguments += std::string(" ") + c.Name;
        expectedErrors += std::string("tessaro-cli: ") + c.Name + ": " + c.Message + "\n";
    }
    const CliRun run = RunCli(folder, arguments + " ./good.bmp");
    EXPECT_EQ(run.Err, expectedErrors);
    EXPECT_EQ(run.Out, good + "\n" + good);
    EXPECT_EQ(run.Code, 1);
}

// An empty name is a missing file wherever it stands, as for cat: never the built-in picture.
TEST(ConvertInput, AnEmptyNameIsAMissingFile) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/good.bmp", Bmp(Colourful()));
    const std::string good = RunCli(folder, "convert good.bmp").Out;
    const std::string missing = "tessaro-cli: '': No such file or directory\n";
    const struct {
        const char* Arguments;
        std::string Out;
    } cases[] = {
        {"convert ''", ""},
        {"convert -- ''", ""},
        {"convert --html ''", ""},
        {"convert --columns 3 '' <good.bmp", ""},
        {"convert '' -o out.txt", ""},
        {"convert good.bmp ''", good},
    };
    for (const auto& [arguments, out] : cases) {
        const CliRun run = RunCli(folder, arguments);
        EXPECT_EQ(run.Code, 1) << arguments;
        EXPECT_EQ(run.Err, missing) << arguments;
        EXPECT_EQ(run.Out, out) << arguments;
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.txt")) << arguments;
    }
}
