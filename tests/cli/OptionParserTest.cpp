// The option parser and the reading of a convert line, called directly: what a line asks
// for, and which lines are usage errors and with what words.

#include "OptionParser.h"
#include "ConvertRequest.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word == "''" ? std::string() : word);
    return words;
}

// The options as "name=value" in the order given, then "| " and the names.
std::string Shown(const ParsedLine& line) {
    std::string shown;
    for (const auto& [id, value] : line.Given)
        shown += std::string(OptionOf(ConvertCommand(), id).Long) + "=" + value + " ";
    shown += "|";
    for (const std::string& name : line.Operands)
        shown += " " + name;
    return shown;
}

} // namespace

TEST(OptionParser, ReadsLinesAsGnuProgramsDo) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.jpg", "| a.jpg"},
        {"-o out.txt a.jpg", "output=out.txt | a.jpg"},
        {"-ho out.txt a.jpg", "help= output=out.txt | a.jpg"},
        {"-- -dash.png", "| -dash.png"},
        {"./-dash.png", "| ./-dash.png"},
        {"--output=out.txt a.jpg", "output=out.txt | a.jpg"},
        {"a.jpg --columns 80 b.jpg", "columns=80 | a.jpg b.jpg"},
        {"--columns=80", "columns=80 |"},
        {"--colour", "colour= |"},
        {"--color=never", "colour=never |"},
        {"--colour auto", "colour= | auto"},
        {"-hV", "help= version= |"},
        {"- --fit", "fit= | -"},
        {"-- --fit -o", "| --fit -o"},
        {"--png -x.png", "png=-x.png |"},
        {"--font '' a.jpg", "font= | a.jpg"},
    };
    for (const auto& [words, expected] : cases) {
        const ParsedLine line = ParseLine(ConvertCommand(), Words(words));
        EXPECT_EQ(line.Error, "") << words;
        EXPECT_EQ(Shown(line), expected) << words;
    }
}

TEST(OptionParser, MalformedLines) {
    const std::pair<const char*, const char*> cases[] = {
        {"--hlep", "unknown option '--hlep'"},
        {"-x", "unknown option '-x'"},
        // A value glued to a short option is far more often a name that starts with a dash.
        {"-dash.png", "option '-d' takes its value as the next argument (-d DIR); for a file "
                      "named '-dash.png' write ./-dash.png or put it after --"},
        {"-oout.txt a.jpg", "option '-o' takes its value as the next argument (-o FILE); for a "
                            "file named '-oout.txt' write ./-oout.txt or put it after --"},
        {"-hox", "option '-o' takes its value as the next argument (-o FILE); for a file named "
                 "'-hox' write ./-hox or put it after --"},
        {"-hx", "unknown option '-x' in '-hx' (for a file named '-hx' write ./-hx or put it "
                "after --)"},
        {"-x.png", "unknown option '-x' in '-x.png' (for a file named '-x.png' write ./-x.png or "
                   "put it after --)"},
        {"--fit=yes", "option '--fit' takes no value"},
        {"--columns", "option '--columns' needs a value"},
        {"a.jpg -o", "option '-o' needs a value"},
        {"--measure", "unknown option '--measure'"},
    };
    for (const auto& [words, error] : cases)
        EXPECT_EQ(ParseLine(ConvertCommand(), Words(words)).Error, error) << words;
}

TEST(ConvertRequest, WhatALineAsksFor) {
    ConvertOptions options;
    ASSERT_EQ(ReadConvertOptions(
                  ParseLine(ConvertCommand(), Words("--columns 80 --invert --ramp ascii --font "
                                                    "Mono --pixel-size 12 --colour=auto a.jpg")),
                  options),
              "");
    EXPECT_EQ(options.Pictures, std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(options.Art.Layout.Columns, 80);
    EXPECT_EQ(options.Art.Invert, InvertMode::Always);
    EXPECT_EQ(options.Art.Ramp, RampKind::Ascii);
    EXPECT_EQ(options.Art.Family, "Mono");
    EXPECT_EQ(options.Art.PixelSize, 12);
    EXPECT_EQ(options.Art.Layout.Colour, ColourMode::Auto);

    // The defaults the help names are what a line without options gets.
    ConvertOptions plain;
    ASSERT_EQ(ReadConvertOptions(ParseLine(ConvertCommand(), {}), plain), "");
    EXPECT_EQ(plain.Art.Family, DefaultFamily);
    EXPECT_EQ(plain.Art.PixelSize, DefaultPixelSize);
    EXPECT_EQ(plain.Art.Ramp, RampKind::Courier);
    EXPECT_FALSE(FontRequestFor(plain.Art).has_value());

    ConvertOptions chars;
    ASSERT_EQ(ReadConvertOptions(ParseLine(ConvertCommand(), {"--chars", "b\xC3\xA9"
                                                                         "ab"}),
                                 chars),
              "");
    EXPECT_EQ(chars.Art.Ramp, RampKind::Measured);
    EXPECT_EQ(chars.Art.Characters, "ab\xE9");
    EXPECT_EQ(FontRequestFor(chars.Art)->Characters, "ab\xE9");
}

TEST(ConvertRequest, RulesOfTheOptions) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--columns", "0"}, "--columns must be a whole number from 1 to 10000"},
        {{"--columns", "-5"}, "--columns must be a whole number from 1 to 10000"},
        {{"--columns", "80", "--fit"},
         "--columns, --fit and --exact each choose the size; give one of them"},
        {{"--height", "5", "--exact"},
         "--columns, --fit and --exact each choose the size; give one of them"},
        {{"--size", "80", "x"},
         "--size takes WIDTHxHEIGHT in characters and lines, each from 1 to 10000 (as 80x24)"},
        {{"--size", "0x5", "x"},
         "--size takes WIDTHxHEIGHT in characters and lines, each from 1 to 10000 (as 80x24)"},
        {{"--size", "8x5", "--columns", "3"},
         "--size gives both sides; it does not go with --columns or --height"},
        {{"--stretch", "--width", "9"},
         "--stretch needs both sides of the box: --size WxH, --columns and --height, or --fit"},
        {{"--height", "0"}, "--height must be a whole number from 1 to 10000"},
        {{"--ramp", "fancy"}, "unknown ramp 'fancy' (use courier, ascii or measured)"},
        {{"--ramp", "courier", "--chars", "ab"},
         "--chars makes a measured ramp; the courier ramp is fixed"},
        {{"--ramp", "courier", "--font", "Mono"},
         "--font and --pixel-size choose the font of a measured ramp, of --match shape or of "
         "--png; the courier ramp is fixed (add --ramp measured)"},
        {{"--pixel-size", "12"},
         "--font and --pixel-size choose the font of a measured ramp, of --match shape or of "
         "--png; the courier ramp is fixed (add --ramp measured)"},
        {{"--ramp", "ascii", "--chars", "ab"},
         "--chars gives the characters of a measured ramp, not of the ascii one"},
        {{"--font", " "}, "the font family is empty"},
        {{"--pixel-size", "201"}, "the pixel size must be a whole number from 1 to 200"},
        {{"--chars", "\xE2\x96\x88", "--encoding", "cp1252"},
         "--chars: '\xE2\x96\x88' (U+2588) is not a Windows-1252 character, and the text is "
         "written in Windows-1252"},
        {{"--chars", "a\x01"}, "--chars: U+0001 is a control character"},
        {{"--chars", "\xFF"}, "--chars: the set is not UTF-8 text"},
        {{"--chars", ""}, "--chars needs at least one character"},
        {{"--colour=sometimes"}, "unknown colour choice 'sometimes' (use auto, always or never)"},
        {{"--png", "a.png", "--html"},
         "--png draws a picture and --html prints a page; give one of them"},
        {{"--png", "a.png", "-o", "a.txt"},
         "--png writes the picture and -o the text; give one of them"},
        {{"--png", "a.png", "a.jpg", "b.jpg"}, "--png takes one picture"},
        {{"--html", "--encoding", "windows-1252"},
         "a web page is UTF-8; --encoding does not go with --html"},
        {{"--encoding", "latin-9"}, "unknown encoding 'latin-9' (use utf-8 or windows-1252)"},
        {{"-o", "", "a.jpg"}, "the output file name is empty"},
    };
    for (const auto& [words, error] : cases) {
        ConvertOptions options;
        const ParsedLine line = ParseLine(ConvertCommand(), words);
        ASSERT_EQ(line.Error, "") << words.front();
        EXPECT_EQ(ReadConvertOptions(line, options), error) << words.front() << " " << words[1];
    }
}

// The help is made from the table: every option appears with its value, within 80 columns.
TEST(OptionParser, TheHelpListsEveryOptionOfTheTable) {
    for (const CommandSpec* command : {&ToolCommand(), &ConvertCommand(), &CalibrateCommand()}) {
        const std::string help = HelpText(*command);
        for (const OptionSpec& option : command->Options) {
            const std::string name =
                std::string("--") + option.Long +
                (option.Alias != nullptr ? std::string(", --") + option.Alias : std::string());
            const std::string label =
                option.Value == ValueKind::Required   ? name + " <" + option.ValueName + ">"
                : option.Value == ValueKind::Optional ? "[=" + std::string(option.ValueName) + "]"
                                                      : name;
            EXPECT_NE(help.find(label), std::string::npos) << label;
        }
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << line;
    }
}

// Naming a default keeps the default's text; only a measured ramp or a set measures, and a
// font given for a picture or for shapes leaves the courier ramp alone.
TEST(ConvertRequest, OnlyAMeasuredRampOrASetMeasures) {
    const struct {
        std::vector<std::string> Words;
        RampKind Ramp;
        bool Font; // whether the run needs a font
    } cases[] = {
        {{"--font", DefaultFamily}, RampKind::Courier, false},
        {{"--pixel-size", "11"}, RampKind::Courier, false},
        {{"--font", DefaultFamily, "--pixel-size=11", "--ramp", "courier"},
         RampKind::Courier,
         false},
        {{"--font", "Mono", "--png", "a.png"}, RampKind::Courier, true},
        {{"--pixel-size", "14", "--match", "shape"}, RampKind::Courier, true},
        {{"--chars", "ab"}, RampKind::Measured, true},
        {{"--font", "Mono", "--ramp", "measured"}, RampKind::Measured, true},
    };
    for (const auto& [words, ramp, font] : cases) {
        ConvertOptions options;
        ASSERT_EQ(ReadConvertOptions(ParseLine(ConvertCommand(), words), options), "")
            << words.front();
        EXPECT_EQ(options.Art.Ramp, ramp) << words.front() << " " << words[1];
        EXPECT_EQ(FontRequestFor(options.Art).has_value(), font)
            << words.front() << " " << words[1];
    }
}
