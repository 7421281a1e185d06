#include "CliMessages.h"
#include "CliRun.h"
#include "Cp1252.h"
#include "SpecialFiles.h"
#include "SysUtils.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

TEST(ConvertCommand, TheBuiltInPictureInBothEncodings) {
    const std::string folder = TempFolder();
    const CliRun windows = RunCli(folder, "convert --builtin --encoding windows-1252");
    EXPECT_EQ(windows.Code, 0);
    ASSERT_EQ(windows.Out, ReadText(TestData("golden/builtin-picture.txt")));

    const CliRun utf8 = RunCli(folder, "convert --builtin");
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
    WriteBytes(folder + "/empty.bmp", UniformBitmap(0, 0, 0, 0, 0).SaveToBytes());
    const std::pair<std::string, std::string> cases[] = {
        {"missing.bmp", "tessaro-cli: missing.bmp: No such file or directory\n"},
        {"empty.bmp",
         "tessaro-cli: empty.bmp: Bitmap image is not valid: its width or height is 0 or "
         "negative\n"},
        {TestData("jpeg/not-a-jpeg.jpg"),
         "tessaro-cli: " + TestData("jpeg/not-a-jpeg.jpg") +
             ": JPEG error #53 (Not a JPEG file: starts with 0x74 0x68)\n"},
        // libpng's own complaint about the damaged entry stays off stderr.
        {TestData("bad/ico/png-entry-whose-libpng-error-reached-stderr.ico"),
         "tessaro-cli: " + TestData("bad/ico/png-entry-whose-libpng-error-reached-stderr.ico") +
             ": Icon image is not valid: an entry's PNG image is not valid\n"},
    };
    for (const auto& [picture, message] : cases) {
        const CliRun run = RunCli(folder, "convert " + ShellQuote(picture) + " -o keep.txt");
        EXPECT_EQ(run.Err, message);
        EXPECT_EQ(run.Code, 1);
        EXPECT_EQ(ReadText(folder + "/keep.txt"), "kept");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3); // keep.txt, empty.bmp and the captured standard error
}

// The window's working bitmap needs two rows; the command line takes a picture of one like any
// other too short for a line of cells.
// A picture of one row is refused at its own size, as the window refuses it, in every kind;
// scaled, it makes text.
TEST(ConvertCommand, PicturesOfOneRowAreRefusedUnlessScaled) {
    const std::string folder = TempFolder();
    for (const char* kind : {"bmp", "gif", "png", "jpg", "tif", "ico"}) {
        const std::string picture = TestData(std::string("one-row/one-row.") + kind);
        CliRun run = RunCli(folder, "convert " + ShellQuote(picture));
        EXPECT_EQ(run.Code, 1) << kind;
        EXPECT_EQ(run.Out, "") << kind;
        EXPECT_EQ(run.Err, "tessaro-cli: " + picture + ": " + Format(OneRowFormat, 30) + "\n")
            << kind;
        // Scaled to 60 columns, the 30 x 1 pixels are 420 x 14: one line.
        run = RunCli(folder, "convert --columns 60 " + picture);
        EXPECT_EQ(run.Code, 0) << kind << run.Err;
        EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << kind;
        EXPECT_EQ(Utf8ToCp1252(run.Out).size(), 61u) << kind;
    }
}

// A picture smaller than a cell across or down keeps the window's text, which has no
// characters, and the user is told why it is empty; in a pipe that is all there is to see.
TEST(ConvertCommand, PicturesSmallerThanACellSayWhyTheirTextIsEmpty) {
    const std::string folder = TempFolder();
    const struct {
        int Width, Height;
        const char* Side;
        const char* Text; // the window's text, in UTF-8
    } cases[] = {
        {6, 6, "smaller", ""},
        {6, 100, "narrower", "\n\n\n\n\n\n\n"},
        {100, 13, "lower", ""},
        {2, 2, "smaller", ""},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.Width) + "x" + std::to_string(c.Height) + ".bmp";
        WriteBytes(folder + "/" + name,
                   UniformBitmap(c.Width, c.Height, 128, 128, 128).SaveToBytes());
        const CliRun run = RunCli(folder, "convert " + name);
        EXPECT_EQ(run.Code, 0) << name;
        EXPECT_EQ(run.Out, c.Text) << name;
        EXPECT_EQ(run.Err, "tessaro-cli: " + name + ": warning: " +
                               Format(SmallerThanACellFormat, c.Width, c.Height, c.Side, 7, 14) +
                               "\n")
            << name;
        // Scaled, the picture makes text and no warning.
        const CliRun scaled = RunCli(folder, "convert --columns 3 " + name);
        EXPECT_EQ(scaled.Err, "") << name;
        EXPECT_NE(scaled.Out.find_first_not_of('\n'), std::string::npos) << name;
    }
    // The window's bytes: a line break for each line of cells, and no characters.
    EXPECT_EQ(RunCli(folder, "convert --encoding windows-1252 6x100.bmp").Out,
              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

// ImageMagick runs each row of an RLE8 bitmap on over its padding; the runs are clipped at the
// row's end, as viewers draw them.
TEST(ConvertCommand, RunLengthRowsWrittenWithTheirPaddingConvert) {
    const std::string folder = TempFolder();
    const CliRun run =
        RunCli(folder, "convert " + ShellQuote(TestData("bmp/rle8-runs-over-the-row-padding.bmp")));
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, ReadText(TestData("golden/rle8-runs-over-the-row-padding.txt")));
}

// TIFF files that Qt's reader refuses (16-bit samples in planes of tiles, CMYK in JPEG data) or
// reads wrong (16-bit samples in planes of strips, taken for samples side by side) are read by
// libtiff. The 16-bit pictures hold each 8-bit sample v as v * 257, so they give the text of
// the 8-bit picture.
TEST(ConvertCommand, TiffsThatQtCannotReadConvert) {
    const std::string folder = TempFolder();
    const std::string eightBit = ReadText(TestData("golden/rgb-16-bit-planar.txt"));
    for (const char* name : {"rgb-16-bit-planar.tif", "rgb-16-bit-planar-big-endian.tif",
                             "rgb-16-bit-planar-tiles.tif", "cmyk-jpeg.tif"}) {
        const CliRun run = RunCli(folder, "convert " + ShellQuote(TestData("tiff/") + name));
        EXPECT_EQ(run.Code, 0) << name;
        EXPECT_EQ(run.Err, "") << name;
        if (std::string(name) != "cmyk-jpeg.tif")
            EXPECT_EQ(run.Out, eightBit) << name;
        else // the same picture, in lossy colours: 35 x 28 pixels are two lines of five
            EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 2);
    }
    // A TIFF read by libtiff is turned as its orientation tag says, here a quarter clockwise
    // (the golden text is of the 8-bit picture turned by ImageMagick), unless asked not to.
    const std::string turned = ShellQuote(TestData("tiff/rgb-16-bit-planar-turned.tif"));
    EXPECT_EQ(RunCli(folder, "convert " + turned).Out,
              ReadText(TestData("golden/rgb-16-bit-planar-turned.txt")));
    EXPECT_EQ(RunCli(folder, "convert --orientation stored " + turned).Out, eightBit);
}

TEST(ConvertCommand, AFullStandardOutputIsAnError) {
    const std::string folder = TempFolder();
    if (!MakeCharDevice(folder + "/full", 1, 7))
        GTEST_SKIP() << "only the administrator may make device nodes";
    const CliRun run = RunCli(folder, "convert --builtin >full");
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err,
              "tessaro-cli: " + Format(CannotWriteOutputFormat, "No space left on device") + "\n");
    EXPECT_TRUE(IsCharDevice(folder + "/full", 1, 7));
}

namespace {

std::string Cli(const std::string& arguments, int& code) {
    return RunCommand(ShellQuote(TESSARO_CLI) + " " + arguments + " 2>&1", code);
}

struct stat LinkStat(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

} // namespace

TEST(ConvertCommand, SavingKeepsWhatThePathNames) {
    const std::string folder = TempFolder();
    int code = -1;
    const std::string art = Cli("convert --builtin </dev/null", code);
    ASSERT_EQ(code, 0);
    const auto save = [&](const std::string& name) {
        return Cli("convert --builtin -o " + ShellQuote(folder + "/" + name) + " </dev/null", code);
    };

    // One link: replaced, keeping mode, owner and group.
    WriteBytes(folder + "/owned.txt", std::string("old"));
    ::chmod((folder + "/owned.txt").c_str(), 0604);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((folder + "/owned.txt").c_str(), ForeignUid, ForeignGid), 0);
    }
    EXPECT_EQ(save("owned.txt"), "");
    EXPECT_EQ(ReadText(folder + "/owned.txt"), art);
    const struct stat owned = LinkStat(folder + "/owned.txt");
    EXPECT_EQ(owned.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(owned.st_uid, ForeignUid);
        EXPECT_EQ(owned.st_gid, ForeignGid);
    }

    // A link stays a link; hard links stay shared.
    std::filesystem::create_symlink("owned.txt", folder + "/link.txt");
    WriteBytes(folder + "/owned.txt", std::string("old"));
    EXPECT_EQ(save("link.txt"), "");
    EXPECT_TRUE(S_ISLNK(LinkStat(folder + "/link.txt").st_mode));
    EXPECT_EQ(ReadText(folder + "/owned.txt"), art);
    std::filesystem::create_hard_link(folder + "/owned.txt", folder + "/twin.txt");
    WriteBytes(folder + "/owned.txt", std::string("old"));
    EXPECT_EQ(save("twin.txt"), "");
    EXPECT_EQ(ReadText(folder + "/owned.txt"), art);
    EXPECT_EQ(LinkStat(folder + "/owned.txt").st_nlink, 2u);

    // A FIFO's reader gets the text.
    {
        FifoReader reader(folder + "/fifo");
        EXPECT_EQ(save("fifo"), "");
        EXPECT_EQ(reader.Take(), art);
    }
    EXPECT_TRUE(S_ISFIFO(LinkStat(folder + "/fifo").st_mode));

    // "-" is standard output, not a file of that name.
    EXPECT_EQ(Cli("convert --builtin -o - </dev/null", code), art);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(RunCommand("cd " + ShellQuote(folder) + " && " + ShellQuote(TESSARO_CLI) +
                             " convert --builtin -o - </dev/null",
                         code),
              art);
    EXPECT_FALSE(std::filesystem::exists(folder + "/-"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              4);
}

TEST(ConvertCommand, SavingToDevicesWritesThemInPlace) {
    const std::string folder = TempFolder();
    if (!MakeCharDevice(folder + "/null", 1, 3) || !MakeCharDevice(folder + "/full", 1, 7))
        GTEST_SKIP() << "only the administrator may make device nodes";
    int code = -1;
    EXPECT_EQ(Cli("convert --builtin -o " + ShellQuote(folder + "/null") + " </dev/null", code),
              "");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(IsCharDevice(folder + "/null", 1, 3));
    EXPECT_EQ(
        Cli("convert --builtin -o " + ShellQuote(folder + "/full") + " </dev/null", code),
        "tessaro-cli: " +
            Format(CannotWriteTextFormat, (folder + "/full").c_str(), "No space left on device") +
            "\n");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(IsCharDevice(folder + "/full", 1, 7));
}

TEST(ConvertCommand, AWritableFileInAFolderThatTakesNoNewFiles) {
    std::string asUser;
    if (::geteuid() == 0) {
        if (!CommandAvailable("setpriv"))
            GTEST_SKIP() << "no setpriv to drop the administrator's rights";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const std::string folder = TempFolder();
    std::filesystem::permissions(std::filesystem::path(folder).parent_path(),
                                 std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const std::string path = folder + "/open.txt";
    WriteBytes(path, std::string("old"));
    ::chmod(path.c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    int code = -1;
    EXPECT_EQ(RunCommand(asUser + ShellQuote(TESSARO_CLI) + " convert --builtin -o " +
                             ShellQuote(path) + " </dev/null 2>&1",
                         code),
              "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Utf8ToCp1252(ReadText(path)).size(), 43u * 63);
    EXPECT_EQ(
        RunCommand(asUser + ShellQuote(TESSARO_CLI) + " convert --builtin -o " +
                       ShellQuote(folder + "/new.txt") + " </dev/null 2>&1",
                   code),
        "tessaro-cli: " +
            Format(CannotCreateTextFormat, (folder + "/new.txt").c_str(), "Permission denied") +
            "\n");
    EXPECT_EQ(code, 1);
}

// An output that is a picture of the same run is refused before anything is written, however
// it is named: itself, a link, a hard link, the folder's NAME.txt, or standard input's file.
TEST(ConvertCommand, NoOutputReplacesAPictureTheRunReads) {
    const std::string folder = TempFolder();
    const ByteArray bytes = UniformBitmap(14, 28, 128, 128, 128).SaveToBytes();
    const std::string picture(bytes.begin(), bytes.end());
    WriteBytes(folder + "/grey.bmp", picture);
    WriteBytes(folder + "/notes.txt", picture); // a bitmap whose name is the folder's output's
    std::filesystem::create_symlink("grey.bmp", folder + "/link.bmp");
    std::filesystem::create_hard_link(folder + "/grey.bmp", folder + "/twin.bmp");
    const auto said = [](const std::string& output, const std::string& read) {
        return "tessaro-cli: " + output + ": this is the picture " + read +
               " that the run reads; nothing is written\n";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"convert grey.bmp -o grey.bmp", said("grey.bmp", "'grey.bmp'")},
        {"convert grey.bmp -o ./link.bmp", said("./link.bmp", "'grey.bmp'")},
        {"convert link.bmp -o twin.bmp", said("twin.bmp", "'link.bmp'")},
        {"convert grey.bmp --png twin.bmp", said("twin.bmp", "'grey.bmp'")},
        {"convert grey.bmp notes.txt -d .", said("./notes.txt", "'notes.txt'")},
        {"convert - -o grey.bmp <grey.bmp", said("grey.bmp", "standard input")},
        {"convert -o link.bmp <twin.bmp", said("link.bmp", "standard input")},
    };
    for (const auto& [arguments, message] : cases) {
        const CliRun run = RunCli(folder, arguments);
        EXPECT_EQ(run.Code, 1) << arguments;
        EXPECT_EQ(run.Out, "") << arguments;
        EXPECT_EQ(run.Err, message) << arguments;
        EXPECT_EQ(ReadText(folder + "/grey.bmp"), picture) << arguments;
        EXPECT_EQ(ReadText(folder + "/notes.txt"), picture) << arguments;
        EXPECT_FALSE(std::filesystem::exists(folder + "/grey.txt")) << arguments;
    }
    // A different file of the same name elsewhere is written as usual.
    EXPECT_EQ(RunCli(folder, "convert grey.bmp -o other.txt").Code, 0);
}

// Standard output named as a file, on a pipe, is written as -o - writes it.
TEST(ConvertCommand, StandardOutputByItsFileNameIsWrittenInPlace) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/grey.bmp", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    const CliRun plain = RunCli(folder, "convert grey.bmp");
    ASSERT_EQ(plain.Code, 0);
    // Links made here, so that a save that went wrong could only replace them, never the
    // system's own /dev/stdout.
    std::filesystem::create_symlink("/proc/self/fd/1", folder + "/stdout");
    std::filesystem::create_symlink("/dev/fd/1", folder + "/fd1");
    for (const char* output : {"-", "stdout", "fd1"}) {
        const CliRun run = RunCli(folder, std::string("convert grey.bmp -o ") + output);
        EXPECT_EQ(run.Code, 0) << output;
        EXPECT_EQ(run.Err, "") << output;
        EXPECT_EQ(run.Out, plain.Out) << output;
    }
}
