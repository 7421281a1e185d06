// The option parser and the reading of a convert line, called directly: what a line asks
// for, and which lines are usage errors and with what words.

#include "OptionParser.h"
#include "CliMessages.h"
#include "ConvertRequest.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Splits a line on whitespace into words. A stream never yields an empty word, so the
// two-character word '' stands for an empty argument: "--font '' a.jpg" gives {"--font", "",
// "a.jpg"}. Any other quotes are kept as they are.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // The loop ends when extraction fails at the end of the line. Runs of spaces therefore give no
    // empty words.
    for (std::string word; in >> word;)
        words.push_back(word == "''" ? std::string() : word);
    return words;
}

// The options as "name=value" in the order given, then "| " and the names.
std::string Shown(const ParsedLine& line) {
    // Renders a parse as "long=value " for each given option in order, then "|", then " name" for
    // each operand. "-o out.txt a.jpg" shows as "output=out.txt | a.jpg", and a flag with no value
    // shows as "help= ".
    std::string shown;
    // Each id is looked up by OptionOf to print its Long name, so an alias or a prefix shows under
    // the full name. For example, "--color=never" shows as "colour=never" and "--wid 5" as
    // "columns=5".
    for (const auto& [id, value] : line.Given)
        shown += std::string(OptionOf(ConvertCommand(), id).Long) + "=" + value + " ";
    // The bar is always written, so a line without operands still ends in "|", as in "columns=80
    // |".
    shown += "|";
    for (const std::string& name : line.Operands)
        shown += " " + name;
    return shown;
}

} // namespace

// Lines the parser must accept, each paired with its expected rendering by Shown. Short flags may
// cluster, "--" ends the options, and a lone "-" is an operand.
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
        {"--colour photo.jpg", "colour= | photo.jpg"},
        // A number may be glued to its letter, as in make -j4.
        {"-j4 a.jpg", "jobs=4 | a.jpg"},
        {"-hj12", "help= jobs=12 |"},
        // A long option by any prefix that names only one, as getopt_long reads it.
        {"--colum=10", "columns=10 |"},
        {"--wid 5", "columns=5 |"},
        {"--colour-d 8", "colour-depth=8 |"},
        {"--inv", "invert= |"},
        {"-hV", "help= version= |"},
        {"- --fit", "fit= | -"},
        {"-- --fit -o", "| --fit -o"},
        {"--png -x.png", "png=-x.png |"},
        {"--font '' a.jpg", "font= | a.jpg"},
    };
    // Every case must parse with an empty Error and render exactly as expected. The words are
    // streamed on failure so the failing case can be told apart.
    for (const auto& [words, expected] : cases) {
        const ParsedLine line = ParseLine(ConvertCommand(), Words(words));
        EXPECT_EQ(line.Error, "") << words;
        EXPECT_EQ(Shown(line), expected) << words;
    }
}

// Lines the parser must reject, each compared against the whole formatted message rather than a
// fragment. The wording is pinned as well as the fact of the error.
TEST(OptionParser, MalformedLines) {
    // Builds the name hint, which takes the offending argument twice, as the glued-value and
    // unknown-in-cluster messages embed it.
    const auto hint = [](const char* argument) {
        return Format(NameHintFormat, argument, argument);
    };
    const std::pair<const char*, std::string> cases[] = {
        {"--hlep", Format(UnknownOptionFormat, "--hlep")},
        {"-x", Format(UnknownOptionFormat, "-x")},
        // A value glued to a short option is far more often a name that starts with a dash.
        {"-dash.png", Format(GluedValueFormat, "-d", "-d", "DIR", hint("-dash.png").c_str())},
        {"-oout.txt a.jpg",
         Format(GluedValueFormat, "-o", "-o", "FILE", hint("-oout.txt").c_str())},
        {"-hox", Format(GluedValueFormat, "-o", "-o", "FILE", hint("-hox").c_str())},
        {"-hx", Format(UnknownOptionInFormat, "-x", "-hx", hint("-hx").c_str())},
        {"-x.png", Format(UnknownOptionInFormat, "-x", "-x.png", hint("-x.png").c_str())},
        {"--fit=yes", Format(TakesNoValueFormat, "--fit")},
        {"--columns", Format(NeedsValueFormat, "--columns")},
        {"a.jpg -o", Format(NeedsValueFormat, "-o")},
        {"--measure", Format(UnknownOptionFormat, "--measure")},
        {"--co 3",
         Format(AmbiguousOptionFormat, "--co", "'--columns' '--colour' '--colour-depth'")},
        {"--colo=never", Format(AmbiguousOptionFormat, "--colo", "'--colour' '--colour-depth'")},
        {"-j4x", Format(GluedValueFormat, "-j", "-j", "N", hint("-j4x").c_str())},
        // The value of an option whose value is optional goes after "=": a word after it that
        // is one of its values, and no file, was meant as its value.
        {"--colour auto a.jpg", Format(OptionalValueFormat, "auto", "colour", "auto")},
        {"--color never", Format(OptionalValueFormat, "never", "colour", "never")},
        {"--invert always", Format(OptionalValueFormat, "always", "invert", "always")},
    };
    // Only Error is checked here. What the parser gathered before failing is not compared.
    for (const auto& [words, error] : cases)
        EXPECT_EQ(ParseLine(ConvertCommand(), Words(words)).Error, error) << words;
}

// Reads a parsed line into ConvertOptions and checks each field that the options map to.
TEST(ConvertRequest, WhatALineAsksFor) {
    ConvertOptions options;
    // ReadConvertOptions returns an empty string on success and fills the options through its
    // second argument.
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
    // An empty word list parses to no options and no operands, and must still read cleanly into
    // the defaults.
    ASSERT_EQ(ReadConvertOptions(ParseLine(ConvertCommand(), {}), plain), "");
    EXPECT_EQ(plain.Art.Family, DefaultFamily);
    EXPECT_EQ(plain.Art.PixelSize, DefaultPixelSize);
    EXPECT_EQ(plain.Art.Ramp, RampKind::Courier);
    // With the default family, default size and courier ramp, FontRequestFor gives an empty
    // optional, so no font is needed.
    EXPECT_FALSE(FontRequestFor(plain.Art).has_value());

    ConvertOptions chars;
    // The literal is split in two because a hex escape consumes every hex digit after it. Written
    // as one literal, the 'a' and 'b' would be read into the escape. The value repeats 'b' and
    // holds one two-byte sequence.
    ASSERT_EQ(ReadConvertOptions(ParseLine(ConvertCommand(), {"--chars", "b\xC3\xA9"
                                                                         "ab"}),
                                 chars),
              "");
    // Giving --chars alone switches the ramp to Measured without any --ramp.
    EXPECT_EQ(chars.Art.Ramp, RampKind::Measured);
    // The stored set is sorted, the duplicate 'b' is dropped, and the two-byte sequence becomes
    // the single byte at the end. Four characters in give three out.
    EXPECT_EQ(chars.Art.Characters, "ab\xE9");
    // The font request carries that same reduced set, so the measuring sees exactly the characters
    // that will be used.
    EXPECT_EQ(FontRequestFor(chars.Art)->Characters, "ab\xE9");
}

// Lines that parse cleanly but break a rule between options or values, each with the exact message
// ReadConvertOptions returns.
TEST(ConvertRequest, RulesOfTheOptions) {
    // The size usage is formatted with 10000, the same upper bound the columns and height ranges
    // use.
    const std::string sizeUsage = Format(SizeFormat, 10000);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--columns", "0"}, Format(NumberRangeFormat, "columns", 1, 10000)},
        {{"--columns", "-5"}, Format(NumberRangeFormat, "columns", 1, 10000)},
        {{"--columns", "80", "--fit"}, OneSizeMessage},
        {{"--height", "5", "--exact"}, OneSizeMessage},
        {{"--size", "80", "x"}, sizeUsage},
        {{"--size", "0x5", "x"}, sizeUsage},
        {{"--size", "8x5", "--columns", "3"}, SizeWithColumnsMessage},
        {{"--stretch", "--width", "9"}, StretchNeedsBoxMessage},
        {{"--height", "0"}, Format(NumberRangeFormat, "height", 1, 10000)},
        {{"--ramp", "fancy"},
         Format(UnknownChoiceFormat, "ramp", "fancy", "courier, ascii or measured")},
        {{"--ramp", "courier", "--chars", "ab"}, CharsCourierMessage},
        {{"--ramp", "courier", "--font", "Mono"}, FontUnusedMessage},
        {{"--pixel-size", "12"}, FontUnusedMessage},
        {{"--ramp", "ascii", "--chars", "ab"}, CharsAsciiMessage},
        {{"--font", " "}, EmptyFamilyMessage},
        {{"--pixel-size", "201"}, Format(NumberRangeFormat, "pixel-size", 1, 200)},
        {{"--chars", "\xE2\x96\x88", "--encoding", "cp1252"},
         Format(CharsNotWindowsFormat, "'\xE2\x96\x88' (U+2588)")},
        {{"--chars", "a\x01"}, Format(CharsControlFormat, "U+0001")},
        {{"--chars", "\xFF"}, CharsNotUtf8Message},
        {{"--chars", ""}, CharsEmptyMessage},
        {{"--colour=sometimes"},
         Format(UnknownChoiceFormat, "colour choice", "sometimes", "auto, always or never")},
        {{"--png", "a.png", "--html"}, PngAndHtmlMessage},
        {{"--png", "a.png", "-o", "a.txt"}, PngAndOutputMessage},
        {{"--png", "a.png", "a.jpg", "b.jpg"}, PngOnePictureMessage},
        {{"--html", "--encoding", "windows-1252"}, HtmlEncodingMessage},
        {{"--encoding", "latin-9"},
         Format(UnknownChoiceFormat, "encoding", "latin-9", "utf-8 or windows-1252")},
        {{"-o", "", "a.jpg"}, EmptyOutputMessage},
    };
    for (const auto& [words, error] : cases) {
        ConvertOptions options;
        const ParsedLine line = ParseLine(ConvertCommand(), words);
        // Each case must parse first, so any error that follows comes from ReadConvertOptions and
        // not from the parser.
        ASSERT_EQ(line.Error, "") << words.front();
        EXPECT_EQ(ReadConvertOptions(line, options), error) << words.front() << " " << words[1];
    }
}

// Every choice is read by its table: its words, the spellings it takes besides, its default
// when it is not given, and what a depth asks for.
TEST(ConvertRequest, ChoicesAreReadByTheirTable) {
    // Parses and reads a line, expecting no error. It returns the options even when that check
    // fails, so the remaining checks still run.
    const auto read = [](const std::vector<std::string>& words) {
        ConvertOptions options;
        EXPECT_EQ(ReadConvertOptions(ParseLine(ConvertCommand(), words), options), "")
            << words.front();
        return options;
    };
    // Spellings beyond the offered words are accepted whatever their case, as in "UTF-8", "CP1252"
    // and "Windows-1252".
    EXPECT_EQ(read({"--encoding", "UTF-8"}).Encoding, TextEncoding::Utf8);
    EXPECT_EQ(read({"--encoding", "CP1252"}).Encoding, TextEncoding::Windows1252);
    EXPECT_EQ(read({"--encoding", "Windows-1252"}).Encoding, TextEncoding::Windows1252);
    // Upright is a bool: "stored" turns it off and "auto" keeps it on.
    EXPECT_FALSE(read({"--orientation", "stored"}).Upright);
    EXPECT_TRUE(read({"--orientation", "auto"}).Upright);
    // An optional-value option given bare means Always, while "=never" selects Never.
    EXPECT_EQ(read({"--invert"}).Art.Invert, InvertMode::Always);
    EXPECT_EQ(read({"--invert=never"}).Art.Invert, InvertMode::Never);
    EXPECT_EQ(read({"--ramp", "ascii"}).Art.Ramp, RampKind::Ascii);
    EXPECT_EQ(read({"--match", "shape"}).Art.Match, MatchKind::Shape);

    // The table's defaults are what a line without options gets.
    const ConvertOptions plain = read({});
    EXPECT_EQ(plain.Encoding, TextEncoding::Utf8);
    EXPECT_TRUE(plain.Upright);
    EXPECT_EQ(plain.Art.Invert, InvertMode::Auto);
    EXPECT_EQ(plain.Art.Match, MatchKind::Tone);
    EXPECT_EQ(plain.Art.Layout.Colour, ColourMode::Never);
    EXPECT_EQ(plain.Art.Layout.Depth, ColourDepth::Auto);

    // A depth of colours asks for colour; never and auto still choose.
    const struct {
        std::vector<std::string> Words;
        ColourMode Colour;
        ColourDepth Depth;
    } depths[] = {
        {{"--colour-depth", "8"}, ColourMode::Always, ColourDepth::Bits8},
        {{"--colour-depth=4"}, ColourMode::Always, ColourDepth::Bits4},
        {{"--colour-depth", "24", "--colour=never"}, ColourMode::Never, ColourDepth::Bits24},
        {{"--colour=auto", "--colour-depth", "8"}, ColourMode::Auto, ColourDepth::Bits8},
        {{"--colour-depth", "auto"}, ColourMode::Never, ColourDepth::Auto},
    };
    // A depth other than auto forces colour to Always unless --colour is given, whichever comes
    // first. "--colour-depth 24 --colour=never" keeps Never with Bits24, and a depth of auto
    // leaves colour at Never.
    for (const auto& [words, colour, depth] : depths) {
        const ConvertOptions options = read(words);
        EXPECT_EQ(options.Art.Layout.Colour, colour) << words.front();
        EXPECT_EQ(options.Art.Layout.Depth, depth) << words.front();
    }
}

// A choice's table and its help agree: the help names every word offered and the default, and
// the default is one of the words; a usage error lists the words offered only.
TEST(OptionParser, EveryChoiceIsNamedInItsHelp) {
    // Walks both commands' tables. Only choice options have words and a default to check against
    // their help.
    for (const CommandSpec* command : {&ConvertCommand(), &CalibrateCommand()})
        for (const OptionSpec& option : command->Options) {
            if (option.Type != ValueType::Choice)
                continue;
            // Every choice option must carry a Noun.
            ASSERT_NE(option.Noun, nullptr) << option.Long;
            // A lowercased copy of the help, so offered words are found regardless of their case
            // there. The default check below uses the original Help, so it must match as spelled.
            std::string help = option.Help;
            for (char& c : help)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const ChoiceSpec& choice : option.Choices) {
                // Choices not offered are extra spellings. They need not appear in the help, and
                // the usage error at the end lists only offered words, with no cp1252.
                if (!choice.Offered)
                    continue;
                EXPECT_NE(help.find(choice.Word), std::string::npos)
                    << option.Long << " " << choice.Word;
            }
            if (option.Default != nullptr) {
                // The default must appear directly before " (default" in the help text.
                EXPECT_NE(option.Help.find(std::string(option.Default) + " (default"),
                          std::string::npos)
                    << option.Long;
                // Starts at -1 so that a default which ReadChoiceValue fails to write on an empty
                // line shows up as an unchanged value.
                int value = -1;
                EXPECT_EQ(ReadChoiceValue(ParseLine(*command, {}), *command, option.Id, value), "")
                    << option.Long;
                EXPECT_NE(value, -1) << option.Long;
            }
        }
    // ReadChoice is the typed form reading into an enum. An unknown word leaves an error naming
    // only the offered words.
    const ParsedLine line = ParseLine(ConvertCommand(), {"--encoding", "latin-9"});
    TextEncoding encoding = TextEncoding::Utf8;
    EXPECT_EQ(ReadChoice(line, ConvertCommand(), OptionId::Encoding, encoding),
              Format(UnknownChoiceFormat, "encoding", "latin-9", "utf-8 or windows-1252"));
}

// The help is made from the table: every option appears with its value, within 80 columns.
TEST(OptionParser, TheHelpListsEveryOptionOfTheTable) {
    // Checks every command's generated help against its own option table.
    for (const CommandSpec* command : {&ToolCommand(), &ConvertCommand(), &CalibrateCommand()}) {
        const std::string help = HelpText(*command);
        for (const OptionSpec& option : command->Options) {
            // Builds "--long", adding ", --alias" when the option has an alias.
            const std::string name =
                std::string("--") + option.Long +
                (option.Alias != nullptr ? std::string(", --") + option.Alias : std::string());
            // A required value is searched as "--long <NAME>" and an optional one only as
            // "[=NAME]". A flag is searched by its name alone.
            const std::string label =
                option.Value == ValueKind::Required   ? name + " <" + option.ValueName + ">"
                : option.Value == ValueKind::Optional ? "[=" + std::string(option.ValueName) + "]"
                                                      : name;
            EXPECT_NE(help.find(label), std::string::npos) << label;
        }
        std::istringstream lines(help);
        // Every help line must fit within 80 characters.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << line;
    }
}

// Naming a default keeps the default's text; only a measured ramp or a set measures, and a
// font given for a picture or for shapes leaves the courier ramp alone.
TEST(ConvertRequest, OnlyAMeasuredRampOrASetMeasures) {
    // Rows of words, the ramp they must select, and whether FontRequestFor must ask for a font.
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
    // "--pixel-size 11" passes here as naming the default, while "--pixel-size 12" alone is
    // rejected as unused in RulesOfTheOptions. A font with --png or --match shape needs loading
    // even though the ramp stays courier.
    for (const auto& [words, ramp, font] : cases) {
        ConvertOptions options;
        ASSERT_EQ(ReadConvertOptions(ParseLine(ConvertCommand(), words), options), "")
            << words.front();
        EXPECT_EQ(options.Art.Ramp, ramp) << words.front() << " " << words[1];
        EXPECT_EQ(FontRequestFor(options.Art).has_value(), font)
            << words.front() << " " << words[1];
    }
}
