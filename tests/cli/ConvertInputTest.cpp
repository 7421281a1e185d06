// What convert reads: standard input or files, the kind told from the content, names as
// bytes, and one line for every failure.

#include "CliMessages.h"
#include "CliRun.h"
#include "Cp1252.h"
#include "JpegImage.h"
#include "MetafileWriters.h"
#include "SpecialFiles.h"
#include "SysUtils.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const std::string builtin = RunCli(folder, "convert --builtin").Out;
    ASSERT_FALSE(picture.empty());
    ASSERT_NE(picture, builtin);
    const struct {
        const char* Before;
        const char* Arguments;
        const std::string& Expected;
    } cases[] = {
        {"cat picture.bmp |", "convert", picture},
        {"", "convert <picture.bmp", picture},
        {"cat picture.bmp |", "convert -", picture},
        {"", "convert - <picture.bmp", picture},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(folder, c.Arguments, c.Before);
        EXPECT_EQ(run.Out, c.Expected) << c.Before << " " << c.Arguments;
        EXPECT_EQ(run.Err, "") << c.Before << " " << c.Arguments;
        EXPECT_EQ(run.Code, 0) << c.Before << " " << c.Arguments;
    }
    // The built-in picture is for a terminal (or --builtin): an empty or closed standard
    // input is no picture, most often a search that found none.
    const std::string nothing = std::string("tessaro-cli: ") + NothingToConvertMessage + "\n";
    const std::string none =
        std::string("tessaro-cli: -: ") + NoPictureOnStandardInputMessage + "\n";
    const struct {
        const char* Before;
        const char* Arguments;
        const std::string& Err;
    } empties[] = {
        {": |", "convert", nothing},        {"", "convert </dev/null", nothing},
        {"", "convert <&-", nothing},       {": |", "convert -", none},
        {"", "convert - </dev/null", none},
    };
    for (const auto& c : empties) {
        const CliRun empty = RunCli(folder, c.Arguments, c.Before);
        EXPECT_EQ(empty.Err, c.Err) << c.Before << " " << c.Arguments;
        EXPECT_EQ(empty.Out, "") << c.Arguments;
        EXPECT_EQ(empty.Code, 1) << c.Arguments;
    }
    EXPECT_EQ(RunCli(folder, "convert --builtin </dev/null").Out, builtin);
    EXPECT_EQ(RunCli(folder, "convert --builtin", "cat picture.bmp |").Out, builtin);
}

// A bitmap on a pipe, whose rows come bottom row first, converts as the file does, without
// being held: plain and run-length, large enough to be more than the start read to tell it.
TEST(ConvertInput, ALargeBitmapOnAPipeConvertsAsTheFile) {
    const std::string folder = TempFolder();
    QImage large = Colourful().scaled(420, 560);
    WriteBytes(folder + "/large.bmp", Bmp(large));
    std::vector<std::string> pictures = {"large.bmp"};
    for (const std::string& path : FilesUnder({TestData("bmp")}))
        if (std::filesystem::file_size(path) > 64 * 1024)
            pictures.push_back(path);
    for (const std::string& picture : pictures)
        for (const char* options : {"", " --columns 30 --colour"}) {
            const CliRun file =
                RunCli(folder, std::string("convert") + options + " " + ShellQuote(picture));
            const CliRun piped = RunCli(folder, std::string("convert") + options + " -",
                                        "cat " + ShellQuote(picture) + " |");
            EXPECT_EQ(piped.Out, file.Out) << picture << options;
            EXPECT_EQ(piped.Code, file.Code) << picture << options;
            EXPECT_FALSE(file.Out.empty()) << picture << options;
        }
}

// The most memory a run of tessaro-cli convert took, in KiB, with standard input from `input`.
long PeakKibibytes(const std::string& folder, const std::vector<std::string>& arguments,
                   const std::string& input) {
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        std::vector<char*> argv = {const_cast<char*>(TESSARO_CLI), const_cast<char*>("convert")};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(TESSARO_CLI, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << input;
    return usage.ru_maxrss;
}

// Standard input that is a file read from its start is read as the file named is, its rows
// where they lie, not first into memory whole; one read past its start is read from there on.
TEST(ConvertInput, AFileOnStandardInputIsReadAsTheFileIs) {
    const std::string folder = TempFolder();
    const ByteArray large = UniformBitmap(4000, 3000, 90, 120, 150).SaveToBytes();
    WriteBytes(folder + "/large.bmp", large);
    const long named = PeakKibibytes(folder, {"large.bmp"}, "/dev/null");
    const long input = PeakKibibytes(folder, {}, folder + "/large.bmp");
    // Read whole, the picture's 36 MB or more would come on top.
    EXPECT_LT(input, named + 12 * 1024) << named << " KiB named, " << input << " on stdin";

    WriteBytes(folder + "/picture.bmp", Bmp(Colourful()));
    WriteBytes(folder + "/prefixed.bmp", "junk!" + ReadText(folder + "/picture.bmp"));
    const CliRun after = RunCli(folder, "convert; } < prefixed.bmp", "{ head -c 5 >/dev/null;");
    EXPECT_EQ(after.Out, RunCli(folder, "convert picture.bmp").Out);
    EXPECT_EQ(after.Code, 0) << after.Err;
}

// The JPEG decoded as the window decodes it, turned as orientation `orientation` shows it.
TBitmap TurnedBitmap(const std::string& jpeg, int orientation) {
    TJPEGImage image;
    image.LoadFromStream(ByteArray(jpeg.begin(), jpeg.end()));
    TBitmap stored;
    stored.Assign(image);
    const int w = stored.Width(), h = stored.Height();
    const bool quarter = orientation >= 5;
    TBitmap shown = UniformBitmap(quarter ? h : w, quarter ? w : h, 0, 0, 0);
    for (int v = 0; v < shown.Height(); ++v)
        for (int u = 0; u < shown.Width(); ++u) {
            const bool mirrored =
                orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
            const bool flipped =
                orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
            const int across = quarter ? v : u, down = quarter ? u : v;
            const int x = mirrored ? w - 1 - across : across;
            const int y = flipped ? h - 1 - down : down;
            const uint32_t rgb = PixelRgb(stored, x, y);
            SetPixel(shown, u, v, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                     static_cast<uint8_t>(rgb));
        }
    return shown;
}

// The JPEG with an EXIF segment that records `orientation`, stored as a TIFF value of `type`
// (3 SHORT, 4 LONG, 9 SLONG).
std::string WithOrientation(const std::string& jpeg, int orientation, char type = 3) {
    const std::string tiff = std::string("II*\0\x08\0\0\0\x01\0\x12\x01", 12) + type +
                             std::string("\0\x01\0\0\0", 5) + static_cast<char>(orientation) +
                             std::string(7, '\0');
    const std::string exif = "Exif" + std::string(2, '\0') + tiff;
    const std::string segment = std::string("\xFF\xE1", 2) +
                                static_cast<char>((exif.size() + 2) >> 8) +
                                static_cast<char>((exif.size() + 2) & 0xFF) + exif;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// A photo whose camera recorded how it was held comes out upright (a quarter turn swaps its
// lines and columns); --orientation stored gives the bytes the window saves, as stored.
TEST(ConvertInput, APhotoIsTurnedUprightAsItsCameraRecorded) {
    const std::string folder = TempFolder();
    const std::string stored = ReadText(TestData("jpeg/colour-420.jpg")); // 123 x 97
    WriteBytes(folder + "/plain.jpg", stored);
    const std::string plain = RunCli(folder, "convert plain.jpg").Out;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "turned-" + std::to_string(orientation) + ".jpg";
        WriteBytes(folder + "/" + name, WithOrientation(stored, orientation));
        EXPECT_EQ(RunCli(folder, "convert --orientation stored " + name).Out, plain) << name;
        const CliRun upright = RunCli(folder, "convert " + name);
        EXPECT_EQ(upright.Code, 0) << name;
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = upright.Out.find('\n', at)) != std::string::npos;
             at = end + 1)
            lines.push_back(upright.Out.substr(at, end - at));
        ASSERT_FALSE(lines.empty()) << name;
        const bool quarter = orientation >= 5;
        EXPECT_EQ(lines.size(), quarter ? 123u / 14 : 97u / 14) << name;
        EXPECT_EQ(Utf8ToCp1252(lines[0]).size(), quarter ? 97u / 7 : 123u / 7) << name;
        if (orientation == 1) {
            EXPECT_EQ(upright.Out, plain);
        } else {
            EXPECT_NE(upright.Out, plain) << name;
        }
        // Exactly the text of the decoded picture turned beforehand, whichever way the rows
        // are read ahead.
        const std::string turnedName = "turned-" + std::to_string(orientation) + ".bmp";
        WriteBytes(folder + "/" + turnedName, TurnedBitmap(stored, orientation).SaveToBytes());
        EXPECT_EQ(upright.Out, RunCli(folder, "convert " + turnedName).Out) << name;
    }
    // Some cameras store the orientation as a 32-bit integer, signed or not: the photo is
    // turned all the same.
    const std::string turned = RunCli(folder, "convert turned-6.jpg").Out;
    for (const char type : {4, 9}) {
        const std::string name = "typed-" + std::to_string(type) + ".jpg";
        WriteBytes(folder + "/" + name, WithOrientation(stored, 6, type));
        EXPECT_EQ(RunCli(folder, "convert " + name).Out, turned) << name;
    }
    EXPECT_EQ(
        RunCli(folder, "convert --orientation sideways plain.jpg").Err,
        "tessaro-cli: " + Format(UnknownChoiceFormat, "orientation", "sideways", "auto or stored") +
            "\nTry 'tessaro-cli convert --help' for more information.\n");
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

// An endless stream grew the program to gigabytes, and a huge sparse file was read whole before
// its kind refused it. What starts like no picture is read for 1 MiB at most; a file larger
// than its kind can need is refused before its data is read.
TEST(ConvertInput, EndlessOrHugeInputIsRefusedBeforeItFillsTheMemory) {
    const std::string folder = TempFolder();
    const std::string unknown = "not a picture of any kind tessaro-cli reads (no picture starts "
                                "like it, and it holds more than 1 MiB)\n";
    CliRun run = RunCli(folder, "convert -", "yes |");
    EXPECT_EQ(run.Err, "tessaro-cli: -: " + unknown);
    EXPECT_EQ(run.Code, 1);
    if (MakeCharDevice(folder + "/zero", 1, 5)) {
        run = RunCli(folder, "convert zero");
        EXPECT_EQ(run.Err, "tessaro-cli: zero: " + unknown);
        EXPECT_EQ(run.Code, 1);
    }
    // 3 GB that take no room on the disk.
    const struct {
        const char* Name;
        std::string Start;
        const char* Message;
    } sparse[] = {
        {"huge.gif", "GIF89a",
         "larger than 256 MiB, more than any GIF picture tessaro-cli "
         "converts needs"},
        {"huge.tif", std::string("II*\0", 4),
         "larger than 512 MiB, more than any TIFF picture "
         "tessaro-cli converts needs"},
    };
    for (const auto& file : sparse) {
        const std::string path = folder + "/" + file.Name;
        WriteBytes(path, file.Start);
        std::filesystem::resize_file(path, uintmax_t{3} << 30);
        run = RunCli(folder, std::string("convert ") + file.Name);
        EXPECT_EQ(run.Err, std::string("tessaro-cli: ") + file.Name + ": " + file.Message + "\n");
        EXPECT_EQ(run.Code, 1);
        run = RunCli(folder, "convert - <" + std::string(file.Name));
        EXPECT_EQ(run.Err, std::string("tessaro-cli: -: ") + file.Message + "\n");
    }
}

// A FIFO that no program reads, as the output, or writes, as the input, hung the program
// without a word. It says what it waits for, and goes on once the other side comes.
TEST(ConvertInput, AFifoWithNobodyAtTheOtherEndIsWaitedForAloud) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/picture.bmp", Bmp(Colourful()));
    const std::string expected = RunCli(folder, "convert picture.bmp").Out;
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    const std::string cli = ShellQuote(TESSARO_CLI);
    // The other side comes only once the program has said that it waits, or after 20 seconds
    // without a word, when the notice is missing and the test fails instead of hanging.
    const std::string waitForNotice = "for i in $(seq 400); do grep -q waiting err 2>/dev/null "
                                      "&& break; sleep 0.05; done; ";
    const struct {
        std::string Run, OtherSide, Notice;
    } cases[] = {
        {cli + " convert picture.bmp -o fifo </dev/null >/dev/null", "cat fifo >out",
         std::string("tessaro-cli: fifo: ") + WaitingForReaderMessage + "\n"},
        {cli + " convert fifo </dev/null >out", "cat picture.bmp >fifo",
         std::string("tessaro-cli: fifo: ") + WaitingForWriterMessage + "\n"},
    };
    for (const auto& c : cases) {
        int code = -1;
        RunCommand("cd " + ShellQuote(folder) + " && rm -f err out code && { { " + c.Run +
                       " 2>err; echo $? >code; } & " + waitForNotice + c.OtherSide + "; wait; }",
                   code);
        EXPECT_EQ(ReadText(folder + "/err"), c.Notice);
        EXPECT_EQ(ReadText(folder + "/out"), expected);
        EXPECT_EQ(ReadText(folder + "/code"), "0\n");
    }
}

// Files of a few kilobytes whose pictures are held whole cost gigabytes: 62 KB of PNG for
// 8000 x 8000 pixels, 50 bytes of run-length bitmap in a metafile for 16384 x 16384, a PNG text
// chunk that claims 2 GB.
TEST(ConvertInput, SmallFilesOfHugePicturesHeldWholeAreRefused) {
    const std::string folder = TempFolder();
    const struct {
        const char* File;
        const char* Message;
    } cases[] = {
        {"bad/png/8000-by-8000-pixels-in-a-small-file.png",
         "PNG image is too large for its data: 8000 x 8000 pixels from 62290 bytes, more than "
         "the 33554432 pixels held whole for data of that size"},
        {"bad/emf/rle8-bitmap-of-16384-by-16384-pixels-in-a-small-record.emf",
         "A metafile's bitmap is too large for its data: 16384 x 16384 pixels from 50 bytes, "
         "more than the 33554432 pixels held whole for data of that size"},
        // libpng allocates a chunk as its header claims before reading it.
        {"bad/png/text-chunk-claiming-2-gb-in-299-bytes.png",
         "PNG image is not valid: its tEXt chunk claims 2046820389 bytes, but the file holds 53 "
         "after its header"},
    };
    for (const auto& c : cases) {
        const std::string path = TestData(c.File);
        const CliRun run = RunCli(folder, "convert " + ShellQuote(path));
        EXPECT_EQ(run.Err, "tessaro-cli: " + path + ": " + c.Message + "\n");
        EXPECT_EQ(run.Code, 1);
    }
}

// A picture converted as its rows come is never held, so the limit of pictures held whole does
// not apply to it: its text is held, and its data has to be of the size such a picture takes
// (a few hundred bytes that claim a huge photo would keep the decoder busy for minutes).
TEST(ConvertInput, StreamedPicturesAreLimitedByTheirTextAndTheirData) {
    const std::string folder = TempFolder();
    {
        TBitmap tall = UniformBitmap(7, 40000, 90, 90, 90);
        WriteBytes(folder + "/tall.bmp", tall.SaveToBytes());
    }
    std::string jpeg = Saved(Colourful(), folder, "JPG");
    const size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    jpeg.replace(frame + 5, 4, std::string("\x36\xb0\x4e\x20", 4)); // 20000 x 14000
    WriteBytes(folder + "/huge.jpg", jpeg);
    const std::string hugeJpeg = "JPEG image is too large for its data: 20000 x 14000 pixels "
                                 "from " +
                                 std::to_string(jpeg.size()) +
                                 " bytes, more than the 268435456 pixels converted from data of "
                                 "that size";
    // A progressive file's coefficients are held until its last scan: 1,979 bytes claiming
    // 16000 x 16000 pixels asked for 760 MB of them.
    std::string progressive = ReadText(TestData("jpeg/progressive.jpg"));
    const size_t scans = progressive.find("\xff\xc2");
    ASSERT_NE(scans, std::string::npos);
    progressive.replace(scans + 5, 4, std::string("\x3e\x80\x3e\x80", 4)); // 16000 x 16000
    WriteBytes(folder + "/huge-progressive.jpg", progressive);
    const std::string hugeProgressive =
        "JPEG image is too large for its data: 16000 x 16000 pixels from " +
        std::to_string(progressive.size()) +
        " bytes, more than the 33554432 pixels held whole for data of that size";
    const struct {
        std::string Line;
        std::string Name;
        std::string Message;
    } cases[] = {
        {"convert tall.bmp", "tall.bmp", ""},
        {"convert --columns 500 tall.bmp", "tall.bmp",
         "the text would be too large: 500 columns \u00D7 1428571 lines, more than the limit of "
         "67108864 characters"},
        // Matching shapes keeps far more of each cell.
        {"convert --match shape --columns 100 tall.bmp", "tall.bmp",
         "the text would be too large to match shapes: 100 columns \u00D7 285714 lines, more "
         "than the limit of 2739137 characters"},
        {"convert huge.jpg", "huge.jpg", hugeJpeg},
        {"convert - <huge.jpg", "-", hugeJpeg},
        {"convert huge-progressive.jpg", "huge-progressive.jpg", hugeProgressive},
        {"convert --match shape huge-progressive.jpg", "huge-progressive.jpg", hugeProgressive},
        {"convert - <huge-progressive.jpg", "-", hugeProgressive},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(folder, c.Line);
        EXPECT_EQ(run.Err,
                  c.Message.empty() ? "" : "tessaro-cli: " + c.Name + ": " + c.Message + "\n")
            << c.Line;
        EXPECT_EQ(run.Code, c.Message.empty() ? 0 : 1) << c.Line;
    }
}

// Icons and metafiles were refused as just "not valid"; the window keeps those words, the
// command line also says what is wrong. A PNG inside a metafile's bitmap printed libpng's own
// complaint beside a conversion that worked.
TEST(ConvertInput, IconsAndMetafilesSayWhatIsWrong) {
    const std::string folder = TempFolder();
    const std::pair<const char*, const char*> cases[] = {
        {"bad/ico/no-entries.ico", "Icon image is not valid: its directory has no entries"},
        {"bad/ico/entries-point-outside-the-file.ico",
         "Icon image is not valid: no entry lies inside the file"},
        {"bad/emf/record-overruns-the-file.emf",
         "Metafile is not valid: a record at byte 88 runs past the end of the file"},
        {"bad/wmf/zero-units-per-inch.wmf",
         "Metafile is not valid: its placeable header gives 0 units per inch"},
        {"bad/wmf/header-size-not-9-words.wmf",
         "Metafile is not valid: it does not start with a Windows metafile's header"},
        // The window says only "Scan line index out of range".
        {"bad/emf/frame-less-than-a-pixel-wide-and-80-million-pixels-high.emf",
         "the picture has no pixels: it is 0 x 0"},
    };
    for (const auto& [file, message] : cases) {
        const std::string path = TestData(file);
        const CliRun run = RunCli(folder, "convert " + ShellQuote(path));
        EXPECT_EQ(run.Err, "tessaro-cli: " + path + ": " + message + "\n");
        EXPECT_EQ(run.Code, 1);
    }

    ByteArray dib;
    for (uint32_t v : {40u, 2u, 2u})
        PutLe(dib, v, 4);
    PutLe(dib, 1, 2);
    PutLe(dib, 0, 2);
    PutLe(dib, 5, 4); // BI_PNG
    dib.resize(40, 0);
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0d[00]IEN", 20);
    dib.insert(dib.end(), png.begin(), png.end());
    ByteArray dibits;
    for (int v : {0, 0, 47, 47, 4, 4, 0, 0, 2, 2, 80, 40, 120, 20, 0, 0x00CC0020, 20, 20})
        PutLe(dibits, static_cast<uint32_t>(v), 4);
    dibits.insert(dibits.end(), dib.begin(), dib.end());
    EmfWriter emf(48, 48);
    emf.AddBytes(metafile::EmfRecord::StretchDIBits, dibits);
    WriteBytes(folder + "/damaged-png-inside.emf", emf.Bytes());
    const CliRun run = RunCli(folder, "convert damaged-png-inside.emf");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Code, 0);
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

// A cut or damaged JPEG still converts, grey where its data broke off, as viewers show it; the
// user learns that part of the text shows nothing, once for each picture, on one line. A large
// picture's lower rows come from a second decompressor, which has to tell its damage too.
TEST(ConvertInput, ADamagedJpegConvertsAndSaysSo) {
    const std::string folder = TempFolder();
    const std::string small = Saved(Colourful(), folder, "JPG");
    QImage large(2800, 2100, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgb((x * 13 + y * 7) % 256, (x ^ y) % 256, (x * y) % 251));
    const std::string big = Saved(large, folder, "JPG");
    const size_t scan = small.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    const std::string endsEarly = "the picture ends early (Premature end of JPEG file)";
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Warning;
    } cases[] = {
        {"whole.jpg", small, ""},
        {"cut.jpg", small.substr(0, small.size() * 2 / 3), endsEarly},
        {"headers.jpg", small.substr(0, scan + 14), endsEarly},
        {"padded.jpg", small.substr(0, scan) + "abc" + small.substr(scan),
         "the picture's data is damaged (Corrupt JPEG data: 3 extraneous bytes before marker "
         "0xda)"},
        {"large-cut.jpg", big.substr(0, big.size() * 3 / 4), endsEarly},
        {"large-top.jpg", big.substr(0, big.size() / 5), endsEarly},
    };
    std::string batchErrors;
    std::string names;
    for (const auto& c : cases) {
        WriteBytes(folder + "/" + c.Name, c.Bytes);
        const std::string expectedError =
            c.Warning.empty()
                ? ""
                : "tessaro-cli: " + std::string(c.Name) + ": warning: " + c.Warning + "\n";
        for (const char* options : {"", "--columns 40 ", "--orientation stored --colour=always "}) {
            const CliRun run = RunCli(folder, "convert " + std::string(options) + c.Name);
            EXPECT_EQ(run.Err, expectedError) << options << c.Name;
            EXPECT_EQ(run.Code, 0) << options << c.Name;
            EXPECT_NE(run.Out, "") << options << c.Name;
        }
        batchErrors += expectedError;
        names += std::string(" ") + c.Name;
    }
    for (const char* jobs : {"1", "3"}) {
        const CliRun batch = RunCli(folder, std::string("convert -j ") + jobs + " -d out" + names);
        EXPECT_EQ(batch.Err, batchErrors) << jobs;
        EXPECT_EQ(batch.Code, 0) << jobs;
        for (const auto& c : cases)
            EXPECT_TRUE(std::filesystem::exists(
                folder + "/out/" + std::filesystem::path(c.Name).stem().string() + ".txt"))
                << jobs << c.Name;
    }
}
