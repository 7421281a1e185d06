// The command line as a whole: help and version on every command, usage errors that point to
// the right help, names kept as bytes, and no need for a display.

#include "CandidateSets.h"
#include "CliMessages.h"
#include "CliRun.h"
#include "FontRecord.h"
#include "MetafileWriters.h"
#include "SysUtils.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

TEST(CommandLine, HelpFitsEightyColumnsAndNamesTheCommand) {
    const std::string folder = TempFolder();
    const std::string versionLine = RunCli(folder, "--version").Out;
    EXPECT_EQ(versionLine.rfind("tessaro-cli ", 0), 0u);
    const std::pair<const char*, const char*> commands[] = {
        {"", "Usage: tessaro-cli [options] COMMAND [ARGUMENTS...]\n"},
        {"convert ", "Usage: tessaro-cli convert [options] [PICTURE...]\n"},
        {"calibrate ", "Usage: tessaro-cli calibrate [options] list|ramp|table\n"},
    };
    for (const auto& [command, usage] : commands) {
        for (const char* help : {"--help", "-h"}) {
            const CliRun run = RunCli(folder, std::string(command) + help);
            EXPECT_EQ(run.Code, 0) << command;
            EXPECT_EQ(run.Out.rfind(usage, 0), 0u) << run.Out;
            EXPECT_EQ(run.Out.find("\n\n\n"), std::string::npos) << run.Out;
            std::istringstream lines(run.Out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(line.size(), 80u) << line;
        }
        for (const char* version : {"--version", "-V"}) {
            const CliRun run = RunCli(folder, std::string(command) + version);
            EXPECT_EQ(run.Code, 0) << command << version;
            EXPECT_EQ(run.Out, versionLine) << command << version;
        }
    }
}

TEST(CommandLine, UsageErrorsPointToTheCommandsHelp) {
    const std::string folder = TempFolder();
    const std::string unknownEncoding =
        Format(UnknownChoiceFormat, "encoding", "latin-9", "utf-8 or windows-1252");
    const std::pair<const char*, std::string> cases[] = {
        {"", NoCommandMessage},
        {"frobnicate", Format(UnknownCommandFormat, "frobnicate")},
        {"photo.jpg", Format(UnknownCommandPictureFormat, "photo.jpg", "photo.jpg")},
        {"\"my photo's.png\"",
         Format(UnknownCommandPictureFormat, "my photo's.png", "'my photo'\\''s.png'")},
        {"--nope", Format(UnknownOptionFormat, "--nope")},
        {"convert --encoding latin-9", unknownEncoding},
        {"convert --nope", Format(UnknownOptionFormat, "--nope")},
        {"convert --fit=yes", Format(TakesNoValueFormat, "--fit")},
        {"convert -o a.txt b.bmp c.bmp", OutputOnePictureMessage},
        {"convert -o a.txt -d out b.bmp", OutputAndFolderMessage},
        {"convert -d '' b.bmp", EmptyFolderMessage},
        {"calibrate", CalibrateListMessage},
        {"calibrate list --font Arial", FontNeedsMeasureMessage},
        // A command's option before the command, a command mistyped: the hint names it.
        {"--columns 10 photo.jpg",
         Format(CommandOptionFormat, "--columns", "convert", "convert", "--columns 10 photo.jpg")},
        {"-j4 --colour=auto \"my photo.jpg\"",
         Format(CommandOptionFormat, "-j4", "convert", "convert",
                "-j4 --colour=auto 'my photo.jpg'")},
        {"conver", Format(UnknownCommandLikeFormat, "conver", "convert")},
        {"calibarte", Format(UnknownCommandLikeFormat, "calibarte", "calibrate")},
        {"convert --colour auto", Format(OptionalValueFormat, "auto", "colour", "auto")},
        // The two commands read the options they share alike.
        {"calibrate --encoding latin-9 list", unknownEncoding},
        {"calibrate --measure --pixel-size 0 list",
         Format(NumberRangeFormat, "pixel-size", 1, 200)},
    };
    for (const auto& [arguments, message] : cases) {
        const std::string command = std::string(arguments).rfind("convert", 0) == 0 ? " convert"
                                    : std::string(arguments).rfind("calibrate", 0) == 0
                                        ? " calibrate"
                                        : "";
        const CliRun run = RunCli(folder, arguments);
        EXPECT_EQ(run.Code, 2) << arguments;
        EXPECT_EQ(run.Out, "") << arguments;
        EXPECT_EQ(run.Err, std::string("tessaro-cli: ") + message + "\nTry 'tessaro-cli" + command +
                               " --help' for more information.\n")
            << arguments;
    }
}

// Habits of other programs' lines work here too: a glued number, a long option's prefix, and a
// word after an option whose value is optional read as a picture when there is one of that name.
TEST(CommandLine, GluedNumbersPrefixesAndPicturesNamedLikeValues) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/grey.bmp", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    const std::string plain = RunCli(folder, "convert grey.bmp").Out;
    ASSERT_FALSE(plain.empty());
    for (const char* arguments :
         {"convert -j4 grey.bmp", "convert --enc=utf-8 grey.bmp", "convert --exa grey.bmp"}) {
        const CliRun run = RunCli(folder, arguments);
        EXPECT_EQ(run.Code, 0) << arguments << ": " << run.Err;
        EXPECT_EQ(run.Out, plain) << arguments;
    }
    WriteBytes(folder + "/auto", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    const CliRun named = RunCli(folder, "convert --colour auto grey.bmp");
    EXPECT_EQ(named.Code, 0) << named.Err;
    // Both pictures, in colour.
    EXPECT_NE(named.Out.find("\033["), std::string::npos);
    EXPECT_NE(named.Out.find("\n\n"), std::string::npos);
}

namespace {

// A metafile that writes "H" in Arial: it needs fonts, so a GUI application.
std::string MetafileWithText() {
    WmfWriter w(28, 28);
    w.Add(metafile::WmfRecord::CreateFontIndirect,
          {-20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8), 'l'});
    w.Select(0);
    w.AddBytes(metafile::WmfRecord::TextOut, {1, 0, 'H', 0, 4, 0, 4, 0}); // "H" at 4, 4
    const ByteArray bytes = w.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(CommandLine, NoDisplayIsEverNeeded) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/text.wmf", MetafileWithText());
    WriteBytes(folder + "/grey.bmp", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    const std::string desktop =
        "QT_QPA_PLATFORM=xcb DISPLAY=:99 WAYLAND_DISPLAY=wayland-99 XDG_SESSION_TYPE=x11";
    for (const char* arguments : {"convert text.wmf", "convert grey.bmp", "calibrate ramp"}) {
        const CliRun quiet = RunCli(folder, arguments);
        const CliRun desktopRun = RunCli(folder, arguments, desktop);
        EXPECT_EQ(desktopRun.Code, 0) << arguments << desktopRun.Err;
        EXPECT_EQ(desktopRun.Err, "") << arguments;
        EXPECT_EQ(desktopRun.Out, quiet.Out) << arguments;
        EXPECT_FALSE(quiet.Out.empty()) << arguments;
    }
}

namespace {

// A run with the dynamic loader's log of every library opened, by tessaro-cli and by its
// helper, each of which writes its own log file.
struct LoggedRun {
    CliRun Run;
    std::string Loads;
};

LoggedRun RunLogged(const std::string& folder, const std::string& arguments) {
    const std::string logs = folder + "/loads";
    std::filesystem::remove_all(logs);
    std::filesystem::create_directory(logs);
    LoggedRun logged{RunCli(folder, arguments, "LD_DEBUG=files LD_DEBUG_OUTPUT=" + logs + "/ld"),
                     {}};
    for (const std::string& log : FilesUnder({logs}))
        logged.Loads += ReadText(log);
    // The log must exist, or a check for what it lacks would pass on nothing.
    EXPECT_FALSE(logged.Loads.empty()) << arguments;
    return logged;
}

} // namespace

TEST(CommandLine, OnlyMetafilesAndCalibrationLoadAPlatform) {
    // The dynamic loader names every library it opens; the platform plugin is one of them.
    const std::string folder = TempFolder();
    WriteBytes(folder + "/text.wmf", MetafileWithText());
    WriteBytes(folder + "/grey.bmp", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    WriteBytes(folder + "/photo.jpg", ReadText(TestData("jpeg/colour-420.jpg")));
    const std::pair<const char*, bool> cases[] = {
        {"convert grey.bmp", false}, {"convert photo.jpg", false}, {"convert --builtin", false},
        {"convert text.wmf", true},  {"calibrate ramp", true},
    };
    for (const auto& [arguments, platform] : cases) {
        const LoggedRun logged = RunLogged(folder, arguments);
        EXPECT_EQ(logged.Run.Code, 0) << arguments;
        EXPECT_EQ(logged.Loads.find("libqoffscreen.so") != std::string::npos, platform)
            << arguments;
    }
}

// JPEG and BMP pictures, the built-in one among them, convert without loading Qt, whatever
// the text is written to; Qt is loaded, by the helper, only for what needs it.
TEST(CommandLine, JpegAndBitmapConvertWithoutQt) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/text.wmf", MetafileWithText());
    WriteBytes(folder + "/grey.bmp", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    WriteBytes(folder + "/photo.jpg", ReadText(TestData("jpeg/colour-420.jpg")));
    const std::pair<const char*, bool> cases[] = {
        {"convert grey.bmp", false},
        {"convert photo.jpg", false},
        {"convert --invert --colour photo.jpg", false},
        {"convert --ramp ascii --html grey.bmp", false},
        {"convert --png art.png --font 'DejaVu Sans Mono' --colour photo.jpg", false},
        {"convert text.wmf", true},
        {"convert --columns 20 photo.jpg", false},
        {"convert --fit --colour=auto photo.jpg", false},
        {"convert -o out.txt photo.jpg", false},
        {"convert --encoding windows-1252 photo.jpg", false},
        {"convert -d texts grey.bmp photo.jpg", false},
        {"convert < photo.jpg", false},
        {"convert --builtin", false},
        {"convert --ramp ascii --font 'No Such Family' photo.jpg", true},
    };
    for (const auto& [arguments, qt] : cases) {
        // A font is measured once, by the Qt helper; a second run takes what it kept.
        RunCli(folder, arguments);
        const LoggedRun logged = RunLogged(folder, arguments);
        EXPECT_EQ(logged.Run.Code,
                  std::string(arguments).find("No Such") == std::string::npos ? 0 : 1)
            << arguments;
        EXPECT_EQ(logged.Loads.find("libQt6Core.so") != std::string::npos, qt) << arguments;
    }
}

// What the Qt helper kept of a font is used without Qt only while all of it still holds:
// the same Qt, the font file unchanged, and the family still drawn with that file.
TEST(CommandLine, AKeptFontIsTrustedOnlyWhileItHolds) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/photo.jpg", ReadText(TestData("jpeg/colour-420.jpg")));
    const std::string arguments = "convert --ramp ascii photo.jpg";
    const std::string text = RunCli(folder, arguments).Out;
    const std::string fonts = folder + "/.cache/tessaro/fonts";
    const FontRequest request{"Courier New", 11, AsciiCharacters()};
    const std::optional<FontRecord> kept = ReadFontRecord(fonts, request);
    ASSERT_TRUE(kept);
    const std::pair<const char*, std::function<void(FontRecord&)>> changes[] = {
        {"another Qt", [](FontRecord& r) { r.Toolkit = "6.0.0"; }},
        {"the file changed", [](FontRecord& r) { r.FileChanged += 1; }},
        {"the file grew", [](FontRecord& r) { r.FileSize += 1; }},
        {"the file is gone", [&](FontRecord& r) { r.FontFile = folder + "/gone.ttf"; }},
        {"another family", [](FontRecord& r) { r.DrawnFamily = "DejaVu Sans Mono"; }},
        {"another file",
         [&](FontRecord& r) {
             r.FontFile = folder + "/photo.jpg";
             NoteFontFile(r, r.FontFile);
         }},
    };
    for (const auto& [change, make] : changes) {
        FontRecord record = *kept;
        record.Ramp.fill('x'); // what a record trusted wrongly would show
        make(record);
        WriteFontRecord(fonts, record);
        const LoggedRun run = RunLogged(folder, arguments);
        EXPECT_EQ(run.Run.Out, text) << change;
        EXPECT_NE(run.Loads.find("libQt6Core.so"), std::string::npos) << change;
        // The helper made the record afresh, and the next run trusts it.
        const LoggedRun again = RunLogged(folder, arguments);
        EXPECT_EQ(again.Run.Out, text) << change;
        EXPECT_EQ(again.Loads.find("libQt6Core.so"), std::string::npos) << change;
    }
}

// A picture whose name starts with a dash is never read as an option with a glued value: the
// line is refused and nothing is made, and ./NAME or -- reach the picture.
TEST(CommandLine, ANameStartingWithADashIsNoGluedValue) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/-dash.bmp", UniformBitmap(14, 28, 128, 128, 128).SaveToBytes());
    const std::string art = RunCli(folder, "convert < -dash.bmp").Out;
    ASSERT_FALSE(art.empty());
    const std::pair<const char*, const char*> refused[] = {
        {"convert -dash.bmp", "option '-d' takes its value as the next argument (-d DIR); for a "
                              "file named '-dash.bmp' write ./-dash.bmp or put it after --"},
        {"convert -oash.txt -- -dash.bmp",
         "option '-o' takes its value as the next argument (-o FILE); for a file named "
         "'-oash.txt' write ./-oash.txt or put it after --"},
    };
    for (const auto& [arguments, message] : refused) {
        const CliRun run = RunCli(folder, arguments);
        EXPECT_EQ(run.Code, 2) << arguments;
        EXPECT_EQ(run.Err, std::string("tessaro-cli: ") + message +
                               "\nTry 'tessaro-cli convert --help' for more information.\n");
        EXPECT_FALSE(std::filesystem::exists(folder + "/ash.bmp")) << arguments;
        EXPECT_FALSE(std::filesystem::exists(folder + "/ash.txt")) << arguments;
    }
    for (const char* arguments : {"convert ./-dash.bmp", "convert -- -dash.bmp"}) {
        const CliRun run = RunCli(folder, arguments);
        EXPECT_EQ(run.Code, 0) << arguments;
        EXPECT_EQ(run.Out, art) << arguments;
    }
}
