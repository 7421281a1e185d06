// tessaro-cli convert's art options, end to end: each run gets /dev/null or a terminal of its
// own as standard input, and a cache folder of its own.

#include "CliMessages.h"
#include "Cp1252.h"
#include "SysUtils.h"
#include "TestPictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>

#include <fcntl.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string& CacheFolder() {
    static const std::string folder = TempFolder();
    return folder;
}

std::string Cli(const std::string& arguments, int& code) {
    return RunCommand("XDG_CACHE_HOME=" + ShellQuote(CacheFolder()) + " " +
                          ShellQuote(TESSARO_CLI) + " " + arguments + " </dev/null 2>&1",
                      code);
}

std::string Cli(const std::string& arguments) {
    int code = -1;
    const std::string output = Cli(arguments, code);
    EXPECT_EQ(code, 0) << arguments << ": " << output;
    return output;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// How the pseudo-terminal answers the queries a program sends it.
struct TerminalAnswers {
    const char* Background = "rgb:ffff/ffff/ffff"; // its colour; null: it does not say
    bool Attributes = true; // it answers the device attributes query, as real terminals do
    int DelayMs = 0;        // how long the answer takes, as over a slow connection
    int* Asked = nullptr;   // counts the queries the program sent, when given
};

// Runs tessaro-cli with its standard input, output and error on a pseudo-terminal of 80 x 24
// (TERM=xterm unless `environment` says otherwise); returns what the terminal showed, line
// ends as LF. The terminal answers as `answers` says; the queries are not part of what it
// showed.
std::string OnTerminal(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {},
                       const char* program = TESSARO_CLI, TerminalAnswers answers = {}) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 24;
    // Made before the fork, so that every run shares the one cache folder.
    const std::string cache = CacheFolder();
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        setenv("TERM", "xterm", 1);
        unsetenv("COLORTERM");
        unsetenv("COLORFGBG");
        for (const std::string& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> argv = {const_cast<char*>(program)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    const std::string queries = "\033]11;?\033\\\033[c";
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<size_t>(got));
        if (const size_t at = shown.find(queries); at != std::string::npos) {
            shown.erase(at, queries.size());
            if (answers.Asked != nullptr)
                ++*answers.Asked;
            usleep(static_cast<useconds_t>(answers.DelayMs) * 1000);
            std::string answer;
            if (answers.Background != nullptr)
                answer += std::string("\033]11;") + answers.Background + "\033\\";
            if (answers.Attributes)
                answer += "\033[?62;22c";
            EXPECT_EQ(write(master, answer.data(), answer.size()),
                      static_cast<ssize_t>(answer.size()));
        }
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    std::string text;
    for (char c : shown)
        if (c != '\r')
            text += c;
    return text;
}

size_t Characters(const std::string& utf8) {
    return Utf8ToCp1252(utf8).size();
}

} // namespace

// On a terminal the text is fitted and coloured the same whichever decoder reads the picture:
// tessaro-cli's own, which loads no Qt, or the Qt helper's. The same pixels as a BMP and a PNG.
TEST(ArtOptions, OnATerminalEveryDecoderGivesTheSameText) {
    const std::string folder = TempFolder();
    QImage photo;
    ASSERT_TRUE(photo.load(QString::fromStdString(TestData("jpeg/colour-420.jpg"))));
    photo = photo.convertToFormat(QImage::Format_RGB888);
    // One name in two folders, so that the web page's title is the same.
    std::filesystem::create_directory(folder + "/bmp");
    std::filesystem::create_directory(folder + "/png");
    const std::string bmp = folder + "/bmp/photo", png = folder + "/png/photo";
    ASSERT_TRUE(photo.save(QString::fromStdString(bmp), "BMP"));
    ASSERT_TRUE(photo.save(QString::fromStdString(png), "PNG"));
    const std::string loads = folder + "/loads";
    const std::vector<std::vector<std::string>> runs = {
        {"convert"},
        {"convert", "--exact"},
        {"convert", "--columns", "30", "--invert"},
        {"convert", "--colour=auto"},
        {"convert", "--html"},
        {"convert", "--ramp", "ascii", "--colour"},
    };
    for (const std::vector<std::string>& options : runs)
        for (const char* colourTerm : {"COLORTERM=", "COLORTERM=truecolor"}) {
            std::vector<std::string> arguments = options;
            arguments.push_back(png);
            const std::string helper = OnTerminal(arguments, {colourTerm});
            arguments.back() = bmp;
            std::filesystem::remove_all(loads);
            std::filesystem::create_directory(loads);
            const std::string own = OnTerminal(
                arguments, {colourTerm, "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + loads + "/ld"});
            EXPECT_EQ(own, helper) << arguments[1] << " " << colourTerm;
            // The loader's log must exist, or the check below would pass on nothing.
            const std::vector<std::string> logs = FilesUnder({loads});
            ASSERT_FALSE(logs.empty()) << arguments[1] << " " << colourTerm;
            for (const std::string& log : logs)
                EXPECT_EQ(ReadText(log).find("libQt6Core.so"), std::string::npos)
                    << arguments[1] << " " << colourTerm;
        }
}

TEST(ArtOptions, ColumnsGiveThatManyCharactersALine) {
    // The built-in picture, 440 x 611 pixels, at 7 x columns wide is round(611 x 7 x columns /
    // 440) high, and a line of characters for each 14, at least one: 62 x 43 at its own size.
    const struct {
        int Columns, Lines;
    } cases[] = {{1, 1}, {10, 6}, {62, 43}, {80, 55}, {300, 208}};
    for (const auto [columns, expected] : cases) {
        const auto lines =
            SplitLines(Cli("convert --builtin --columns " + std::to_string(columns)));
        ASSERT_EQ(static_cast<int>(lines.size()), expected) << columns;
        for (const std::string& line : lines)
            ASSERT_EQ(Characters(line), static_cast<size_t>(columns)) << columns;
    }
    // The picture's own width in pixels is the default text, exactly.
    EXPECT_EQ(Cli("convert --builtin --columns 62 --encoding windows-1252").size(),
              Cli("convert --builtin --encoding windows-1252").size());
}

// Asked for in columns or to fit, any picture gives at least a line of at least one
// character; cell for cell, a picture without a whole cell says so.
TEST(ArtOptions, EveryPictureGivesALineUnlessExact) {
    const std::string folder = TempFolder();
    const struct {
        const char* Name;
        int Width, Height;
    } pictures[] = {{"dot.bmp", 1, 1},    {"small.bmp", 6, 6}, {"row.bmp", 100, 1},
                    {"wide.bmp", 700, 2}, {"thin.bmp", 1, 13}, {"cell.bmp", 7, 14}};
    for (const auto& [name, width, height] : pictures)
        WriteBytes(folder + "/" + name, UniformBitmap(width, height, 90, 90, 90).SaveToBytes());
    const std::pair<const char*, int> sizes[] = {
        {"--columns 1", 1}, {"--columns 2", 2}, {"--columns=3", 3}, {"--fit", 0}}; // 0: fits 80
    for (const auto& [name, width, height] : pictures) {
        const std::string picture = ShellQuote(folder + "/" + name);
        for (const auto& [size, columns] : sizes) {
            const std::string arguments = std::string("convert ") + size + " " + picture;
            const auto lines = SplitLines(Cli(arguments));
            ASSERT_GE(lines.size(), 1u) << arguments;
            EXPECT_LE(lines.size(), 23u) << arguments;
            const size_t wide = columns > 0 ? static_cast<size_t>(columns) : Characters(lines[0]);
            EXPECT_GE(wide, 1u) << arguments;
            EXPECT_LE(wide, 80u) << arguments;
            for (const std::string& line : lines)
                EXPECT_EQ(Characters(line), wide) << arguments;
        }
        int code = -1;
        const std::string exact = Cli("convert --exact " + picture, code);
        if (width >= 7 && height >= 14) {
            EXPECT_EQ(code, 0) << name;
            EXPECT_EQ(exact, Cli("convert " + picture)) << name;
        } else {
            EXPECT_EQ(code, 1) << name;
            EXPECT_EQ(exact, "tessaro-cli: " + folder + "/" + name +
                                 ": the picture is smaller than one 7 \u00D7 14 cell\n")
                << name;
        }
    }
}

TEST(ArtOptions, OnATerminalTheTextFitsUnlessExact) {
    const auto fitted = SplitLines(OnTerminal({"convert"}));
    // The widest text of at most 23 lines: 35 columns would make 24.
    const int columns = 34;
    ASSERT_EQ(fitted.size(), 23u);
    for (const std::string& line : fitted)
        EXPECT_EQ(Characters(line), static_cast<size_t>(columns));
    EXPECT_EQ(OnTerminal({"convert", "--fit"}), OnTerminal({"convert"}));

    const auto exact = SplitLines(OnTerminal({"convert", "--exact"}));
    EXPECT_EQ(exact.size(), 43u);
    EXPECT_EQ(Characters(exact[0]), 62u);
    EXPECT_EQ(OnTerminal({"convert", "--exact"}), Cli("convert --builtin"));
    // Not a terminal: the exact grid, unless --fit asks (COLUMNS and LINES, else 80 x 24).
    EXPECT_EQ(SplitLines(Cli("convert --builtin")).size(), 43u);
    EXPECT_EQ(Cli("convert --builtin --fit"), OnTerminal({"convert"}));
}

TEST(ArtOptions, ColourSequencesOnlyWhenAskedOrTheTerminalTakesThem) {
    const std::string always = Cli("convert --builtin --columns 4 --colour");
    EXPECT_EQ(always.rfind("\x1b[38;2;", 0), 0u);
    for (const std::string& line : SplitLines(always))
        EXPECT_EQ(line.substr(line.size() - 4), "\x1b[0m");
    EXPECT_EQ(Cli("convert --builtin --columns 4 --colour=always"), always);
    EXPECT_EQ(Cli("convert --builtin --columns 4 --color=never"),
              Cli("convert --builtin --columns 4"));
    EXPECT_EQ(Cli("convert --builtin --colour=auto"), Cli("convert --builtin"));

    EXPECT_EQ(OnTerminal({"convert"}, {"COLORTERM=truecolor", "TERM=xterm"}),
              OnTerminal({"convert"}, {"TERM=xterm"}));
}

// On a terminal the characters suit its background unless the command line says: a dark one
// (as it answers, else as COLORFGBG says, else assumed) gets the densest character for white.
// Text that goes anywhere else is never inverted unasked.
TEST(ArtOptions, TheTerminalsBackgroundChoosesTheInversion) {
    const std::string plain = Cli("convert --builtin --columns 20");
    const std::string inverted = Cli("convert --builtin --columns 20 --invert");
    ASSERT_NE(plain, inverted);
    const char* black = "rgb:0000/0000/0000";
    const struct {
        const char* Background;
        bool Attributes;
        const char* Environment;
        std::vector<std::string> Options;
        const std::string& Expected;
    } cases[] = {
        {black, true, "", {}, inverted},
        {"rgb:ffff/ffff/ffff", true, "", {}, plain},
        {"rgb:1e1e/1e1e/2e2e", true, "", {}, inverted},
        {"rgb:ee/ee/e0", true, "COLORFGBG=15;0", {}, plain},
        {"rgb:f/f/f", true, "", {}, plain},
        {nullptr, true, "COLORFGBG=0;15", {}, plain},
        {nullptr, true, "COLORFGBG=0;default;7", {}, plain},
        {nullptr, true, "COLORFGBG=15;0", {}, inverted},
        {nullptr, true, "COLORFGBG=default;default", {}, inverted},
        {nullptr, true, "", {}, inverted},
        {nullptr, false, "", {}, inverted}, // a terminal that answers nothing: after a moment
        {black, true, "", {"--invert=never"}, plain},
        {"rgb:ffff/ffff/ffff", true, "", {"--invert"}, inverted},
        {"rgb:ffff/ffff/ffff", true, "", {"--invert=always"}, inverted},
        {black, true, "", {"--invert=auto"}, inverted},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"convert", "--columns", "20"};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        std::vector<std::string> environment;
        if (*c.Environment != '\0')
            environment.push_back(c.Environment);
        const std::string shown =
            OnTerminal(arguments, environment, TESSARO_CLI, {c.Background, c.Attributes});
        EXPECT_EQ(shown, c.Expected) << (c.Background ? c.Background : "no answer") << " "
                                     << c.Environment << " " << c.Options.size();
    }
    // Into a file, a dark terminal's run gives what a pipe gets.
    const std::string folder = TempFolder();
    const std::string file = folder + "/art.txt";
    OnTerminal({"convert", "--columns", "20", "-o", file}, {}, TESSARO_CLI, {black, true});
    EXPECT_EQ(ReadText(file), plain);
    int code = 0;
    EXPECT_EQ(
        Cli("convert --builtin --invert=sometimes", code),
        "tessaro-cli: " +
            Format(UnknownChoiceFormat, "invert choice", "sometimes", "auto, always or never") +
            "\nTry 'tessaro-cli convert --help' for more information.\n");
    EXPECT_EQ(code, 2);
}

// An answer that takes half a second, as over ssh, is still read rather than shown; a terminal
// that TERM says takes no escape sequences, or none named, is not asked at all.
TEST(ArtOptions, TheTerminalIsAskedOnlyWhereItAnswers) {
    const std::vector<std::string> arguments = {"convert", "--columns", "20"};
    const char* black = "rgb:0000/0000/0000";
    const std::string dark = OnTerminal(arguments, {}, TESSARO_CLI, {black, true});
    ASSERT_EQ(dark.find("\x1b"), std::string::npos) << dark;
    ASSERT_EQ(dark.find("rgb:"), std::string::npos) << dark;
    int asked = 0;
    EXPECT_EQ(OnTerminal(arguments, {}, TESSARO_CLI, {black, true, 600, &asked}), dark);
    EXPECT_EQ(asked, 1);
    const std::string light = OnTerminal(arguments, {}, TESSARO_CLI, {"rgb:ffff/ffff/ffff"});
    ASSERT_NE(light, dark);
    for (const char* term : {"TERM=dumb", "TERM="}) {
        asked = 0;
        // Unasked, a dark terminal is assumed, as when a terminal answers nothing.
        EXPECT_EQ(OnTerminal(arguments, {term}, TESSARO_CLI, {black, true, 0, &asked}), dark)
            << term;
        EXPECT_EQ(asked, 0) << term;
    }
}

// What a terminal says of itself chooses auto colour and its depth; NO_COLOR keeps colour off
// unless the command line asks for it; text for a pipe gets every colour unless told.
TEST(ArtOptions, TheTerminalChoosesTheColoursAndNoColorIsHonoured) {
    const std::string plain = OnTerminal({"convert"}, {"TERM=xterm"});
    // A terminal that takes no escape sequences is not asked for its background either, and is
    // taken for a dark one.
    const std::string dark = OnTerminal({"convert", "--invert"}, {"TERM=xterm"});
    struct Case {
        std::vector<std::string> Arguments;
        std::vector<std::string> Environment;
        // The first colour's start, or nothing for plain text; "\x1b[" with no 38 for the 16
        // standard colours, whose sequences are \x1b[3Nm and \x1b[9Nm.
        const char* Sequence;
    } cases[] = {
        {{"convert", "--colour=auto"}, {"TERM=xterm", "COLORTERM=truecolor"}, "\x1b[38;2;"},
        {{"convert", "--colour=auto"}, {"TERM=xterm-256color"}, "\x1b[38;5;"},
        {{"convert", "--colour=auto"}, {"TERM=xterm"}, "\x1b["},
        {{"convert", "--colour=auto"}, {"TERM=dumb"}, nullptr},
        {{"convert", "--colour=auto"}, {"TERM="}, nullptr},
        {{"convert", "--colour=auto"}, {"TERM=xterm", "NO_COLOR=1"}, nullptr},
        {{"convert", "--colour"}, {"TERM=xterm-256color", "NO_COLOR=1"}, "\x1b[38;5;"},
        {{"convert", "--colour", "--colour-depth", "24"}, {"TERM=xterm"}, "\x1b[38;2;"},
        {{"convert", "--colour", "--color-depth=4"}, {"TERM=xterm", "COLORTERM=24bit"}, "\x1b["},
    };
    for (const Case& c : cases) {
        const std::string shown = OnTerminal(c.Arguments, c.Environment);
        const std::string what = c.Arguments.back() + " " + c.Environment.front();
        const bool dumb = c.Environment.front() == "TERM=dumb" || c.Environment.front() == "TERM=";
        if (c.Sequence == nullptr) {
            EXPECT_EQ(shown, dumb ? dark : plain) << what;
        } else {
            EXPECT_EQ(shown.find('\x1b'), shown.find(c.Sequence)) << what;
        }
        if (c.Sequence != nullptr && std::string(c.Sequence) == "\x1b[") {
            EXPECT_EQ(shown.find("\x1b[38;"), std::string::npos) << what;
        }
        EXPECT_NE(shown.find('\x1b') == std::string::npos, c.Sequence != nullptr) << what;
    }
    // Text for a pipe or a file is read on some other terminal later.
    EXPECT_EQ(Cli("convert --builtin --columns 4 --colour").rfind("\x1b[38;2;", 0), 0u);
    EXPECT_EQ(Cli("convert --builtin --columns 4 --colour --colour-depth 8").rfind("\x1b[38;5;", 0),
              0u);
}

TEST(ArtOptions, InvertGivesWhiteTheDensestCharacter) {
    const std::string folder = TempFolder();
    const std::string white = folder + "/white.bmp", black = folder + "/black.bmp";
    WriteBytes(white, UniformBitmap(14, 14, 255, 255, 255).SaveToBytes());
    WriteBytes(black, UniformBitmap(14, 14, 0, 0, 0).SaveToBytes());
    EXPECT_EQ(Cli("convert --invert " + ShellQuote(white)), "\xC3\x91\xC3\x91\n"); // ÑÑ
    EXPECT_EQ(Cli("convert --invert " + ShellQuote(black)), "  \n");
    EXPECT_EQ(Cli("convert --invert --ramp ascii " + ShellQuote(black)), "  \n");
    const std::string dense = Cli("convert --invert --ramp ascii " + ShellQuote(white));
    EXPECT_EQ(dense, Cli("convert --ramp ascii " + ShellQuote(black)));
}

TEST(ArtOptions, EachRampKind) {
    EXPECT_EQ(Cli("convert --builtin --ramp courier"), Cli("convert --builtin"));
    auto used = [](const std::string& utf8) {
        std::string characters;
        for (char c : Utf8ToCp1252(utf8))
            if (c != '\n' && characters.find(c) == std::string::npos)
                characters += c;
        return characters;
    };
    const std::string ascii = used(Cli("convert --builtin --ramp ascii"));
    for (char c : ascii)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(static_cast<uint8_t>(c));
    EXPECT_GT(ascii.size(), 20u);

    const std::string measured = Cli("convert --builtin --ramp measured");
    EXPECT_NE(measured, Cli("convert --builtin"));
    EXPECT_EQ(SplitLines(measured).size(), 43u);
    EXPECT_EQ(Cli("convert --builtin --ramp measured --font 'Liberation Mono' --pixel-size 11"),
              measured);
    // Naming the defaults the help gives changes nothing.
    for (const char* defaults :
         {"--font 'Courier New'", "--pixel-size 11", "--font 'Courier New' --pixel-size=11"})
        EXPECT_EQ(Cli(std::string("convert --builtin ") + defaults), Cli("convert --builtin"))
            << defaults;

    std::string set = used(Cli("convert --builtin --chars '@%+. '"));
    std::sort(set.begin(), set.end());
    EXPECT_EQ(set, " %+.@");
    // A set without a blank gives white its lightest character instead of failing.
    EXPECT_EQ(used(Cli("convert --builtin --chars '#:' --font 'DejaVu Sans Mono' --pixel-size 14"))
                  .size(),
              2u);
}

// With UTF-8 output --chars takes any character the font draws in one column, measured in the
// font as Windows-1252's are: shades give black its full block, line characters follow lines.
// Each refusal names the character.
TEST(ArtOptions, CharsBeyondWindows1252ComeOutAsTheirCharacters) {
    const std::string folder = TempFolder();
    QImage gradient(280, 28, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / 279, x * 255 / 279, x * 255 / 279));
    QImage lines(70, 56, QImage::Format_RGB32);
    lines.fill(Qt::white);
    for (int x = 3; x < 70; x += 7)
        for (int y = 0; y < 28; ++y)
            lines.setPixel(x, y, qRgb(0, 0, 0));
    for (int x = 0; x < 70; ++x)
        lines.setPixel(x, 35, qRgb(0, 0, 0)); // through the middle of its cells
    ASSERT_TRUE(gradient.save(QString::fromStdString(folder + "/gradient.png")));
    ASSERT_TRUE(lines.save(QString::fromStdString(folder + "/lines.png")));
    const std::string gradientPath = ShellQuote(folder + "/gradient.png");
    const std::string linesPath = ShellQuote(folder + "/lines.png");

    const std::string shades = Cli("convert --chars ' \u2591\u2592\u2593\u2588' " + gradientPath);
    const std::vector<std::string> shaded = SplitLines(shades);
    ASSERT_EQ(shaded.size(), 2u);
    // Dark to light, each shade in its turn, every one used.
    std::string order;
    for (size_t at = 0; at < shaded[0].size();) {
        const std::string character =
            shaded[0].substr(at, static_cast<uint8_t>(shaded[0][at]) < 0x80 ? 1 : 3);
        at += character.size();
        if (order.size() < character.size() ||
            order.compare(order.size() - character.size(), character.size(), character) != 0)
            order += character;
    }
    EXPECT_EQ(order, "\u2588\u2593\u2592\u2591 ") << shades;
    EXPECT_EQ(shaded[1], shaded[0]);
    // A set that mixes both kinds, with colour, in a page, in a picture.
    const std::string mixed = Cli("convert --chars ' .:\u2588' " + gradientPath);
    EXPECT_NE(mixed.find("\u2588"), std::string::npos);
    EXPECT_NE(mixed.find(":"), std::string::npos);
    const std::string coloured = Cli("convert --colour --chars ' \u2588' " + gradientPath);
    EXPECT_NE(coloured.find("m\u2588"), std::string::npos);
    const std::string page = Cli("convert --html --chars ' <\u2588' " + gradientPath);
    EXPECT_NE(page.find("\u2588"), std::string::npos);
    EXPECT_NE(page.find("&lt;"), std::string::npos);
    Cli("convert --png " + ShellQuote(folder + "/shades.png") + " --chars ' \u2591\u2588' " +
        gradientPath);
    EXPECT_FALSE(QImage(QString::fromStdString(folder + "/shades.png")).isNull());

    EXPECT_EQ(Cli("convert --match shape --font 'DejaVu Sans Mono' --chars ' "
                  "\u2500\u2502\u250C\u2510\u2514\u2518\u253C' " +
                  linesPath),
              "\u2502\u2502\u2502\u2502\u2502\u2502\u2502\u2502\u2502\u2502\n"
              "\u2502\u2502\u2502\u2502\u2502\u2502\u2502\u2502\u2502\u2502\n"
              "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\n"
              "          \n");

    int code = -1;
    const struct {
        const char* Options;
        const char* Message;
        int Code;
    } refusals[] = {
        {"--chars ' \u4E2D'", "--chars: '\u4E2D' (U+4E2D) takes two columns on a terminal", 2},
        {"--chars 'e\u0301'", "--chars: '\u0301' (U+0301) takes no column of its own", 2},
        {"--encoding windows-1252 --chars ' \u2588'",
         "--chars: '\u2588' (U+2588) is not a Windows-1252 character, and the text is written in "
         "Windows-1252",
         2},
        {"--font 'Liberation Mono' --chars ' \u2801\u28FF'",
         "the font Liberation Mono has no '\u2801' (U+2801): name one that has with --font", 1},
    };
    for (const auto& c : refusals) {
        const std::string output = Cli(std::string("convert ") + c.Options + " " + linesPath, code);
        EXPECT_EQ(output.substr(0, output.find('\n')), std::string("tessaro-cli: ") + c.Message)
            << c.Options;
        EXPECT_EQ(code, c.Code) << c.Options;
    }
}

TEST(ArtOptions, BadChoicesAreUsageErrorsAndAnUnknownFontIsNamed) {
    int code = -1;
    const std::string unknown =
        Cli("convert --builtin --ramp measured --font 'No Such Family'", code);
    EXPECT_EQ(unknown.rfind("tessaro-cli: no font family \"No Such Family\" is installed; "
                            "fixed-pitch ones that are: ",
                            0),
              0u)
        << unknown;
    EXPECT_NE(unknown.find("Liberation Mono"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.back(), '\n');
    EXPECT_EQ(unknown.find('\n'), unknown.size() - 1) << unknown;
    EXPECT_EQ(code, 1);
    for (const char* arguments :
         {"--columns 0", "--columns x", "--columns 10 --fit", "--fit --exact", "--ramp fancy",
          "--ramp courier --font Arial", "--pixel-size 12", "--ramp ascii --chars ab",
          "--pixel-size 0", "--chars ''", "--chars \"$(printf '\\001')\"", "--chars '\xE4\xB8\xAD'",
          "--colour=sometimes", "--html --png x.png", "--png x.png -o y.txt",
          "--html --encoding windows-1252"}) {
        const std::string output = Cli(std::string("convert --builtin ") + arguments, code);
        EXPECT_EQ(code, 2) << arguments << ": " << output;
        EXPECT_EQ(output.rfind("tessaro-cli: ", 0), 0u) << arguments;
    }
}

TEST(ArtOptions, PngIsColumnsTimesSevenByLinesTimesFourteen) {
    const std::string folder = TempFolder();
    for (const std::string& options : {std::string(), std::string("--columns 20 --colour"),
                                       std::string("--ramp ascii --invert")}) {
        const std::string png = folder + "/art.png";
        EXPECT_EQ(Cli("convert --builtin --png " + ShellQuote(png) + " " + options), "") << options;
        const std::string text = Cli("convert --builtin " + options + " --colour=never");
        const auto lines = SplitLines(text);
        const QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << options;
        EXPECT_EQ(image.width(), static_cast<int>(7 * Characters(lines[0]))) << options;
        EXPECT_EQ(image.height(), static_cast<int>(14 * lines.size())) << options;
    }
}

TEST(ArtOptions, HtmlIsAPageOfTheSameText) {
    const std::string page = Cli("convert --builtin --html --columns 30 --colour");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<title>Tessaro</title>"), std::string::npos);
    EXPECT_NE(page.find("<span style=\"color: #"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");

    // The page's text, without its spans and with its entities read, is the plain text.
    const size_t start = page.find("<pre>\n"), end = page.find("</pre>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string text;
    for (size_t at = start + 6; at < end;) {
        if (page[at] == '<') {
            at = page.find('>', at) + 1;
            continue;
        }
        bool entity = false;
        for (const auto& [written, character] : {std::pair<const char*, char>{"&amp;", '&'},
                                                 {"&lt;", '<'},
                                                 {"&gt;", '>'},
                                                 {"&quot;", '"'}})
            if (page.compare(at, std::strlen(written), written) == 0) {
                text += character;
                at += std::strlen(written);
                entity = true;
                break;
            }
        if (!entity)
            text += page[at++];
    }
    EXPECT_EQ(text, Cli("convert --builtin --columns 30"));
}

// The size asked for in characters and lines: a box the text fits in, aspect kept, or exactly
// the box with --stretch. The built-in picture is 62 x 43 characters on the exact grid.
TEST(ArtOptions, SizesAreBoxesOfCharactersAndLines) {
    struct Case {
        const char* Options;
        int MostColumns, MostLines;
        bool Exactly; // both sides exactly, else one side reaches the box
    } cases[] = {
        {"--size 20x10", 20, 10, false},
        {"--size 20X40", 20, 40, false},
        {"--height 5", 10000, 5, false},
        {"--columns 30 --height 12", 30, 12, false},
        {"--size 20x10 --stretch", 20, 10, true},
        {"--size 80x5 --stretch", 80, 5, true},
        {"--width 7 --height 30 --stretch", 7, 30, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines =
            SplitLines(Cli(std::string("convert --builtin ") + c.Options));
        ASSERT_FALSE(lines.empty()) << c.Options;
        const int columns = static_cast<int>(Characters(lines[0]));
        const int count = static_cast<int>(lines.size());
        EXPECT_LE(columns, c.MostColumns) << c.Options;
        EXPECT_LE(count, c.MostLines) << c.Options;
        if (c.Exactly) {
            EXPECT_TRUE(columns == c.MostColumns && count == c.MostLines) << c.Options;
        } else {
            EXPECT_TRUE(columns == c.MostColumns || count >= c.MostLines - 1) << c.Options;
        }
    }
    EXPECT_EQ(Cli("convert --builtin --width 30"), Cli("convert --builtin --columns 30"));
    EXPECT_EQ(Cli("convert --builtin --size 30x100"), Cli("convert --builtin --columns 30"));
}
