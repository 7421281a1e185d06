/*
 * Builds the option tables of the tool's commands, which the parser and the help printer read.
 * Each CommandSpec holds a name, a usage line, a description, its OptionSpec list and its
 * operands. The tables are function-local statics, built once on first use and returned by
 * reference, so pointers into them, such as those FindLong returns, stay valid. Builders like
 * Choice and WhenChoices fill the OptionSpec fields in aggregate order: id, group, short letter,
 * long name, alias, value kind, value type, value name, help, and for numbers the low and high
 * limits. Choice words carry enum values as ints.
 */
#include "OptionTable.h"

#include "ArtOptions.h"
#include "ConversionOptions.h"
#include "FontRecord.h"
#include "Output.h"

#include <stdexcept>

namespace {

// Text forms of the defaults, spliced into the help of --font and --pixel-size.
const std::string Family = DefaultFamily;
const std::string PixelSize = std::to_string(DefaultPixelSize);
// The highest value --pixel-size accepts, and the limit ReadNumber holds it to.
constexpr int LargestPixelSize = 200;
// The highest value --jobs accepts.
constexpr int MaxJobs = 256;

// Passing offered = false keeps a word acceptable but hidden from ChoiceList, and so from help and
// error lists.
template <class Enum> ChoiceSpec Word(const char* word, Enum value, bool offered = true) {
    return {word, static_cast<int>(value), offered};
}

// The WHEN of --colour and --invert.
template <class Mode> std::vector<ChoiceSpec> WhenChoices() {
    return {Word("auto", Mode::Auto), Word("always", Mode::Always), Word("never", Mode::Never)};
}

// The same entry in every command: -h, --help, no value, in the General group.
OptionSpec HelpOption() {
    return {OptionId::Help,
            OptionGroup::General,
            'h',
            "help",
            nullptr,
            ValueKind::None,
            ValueType::None,
            "",
            "Show this help and exit."};
}

OptionSpec VersionOption() {
    return {OptionId::Version,
            OptionGroup::General,
            'V',
            "version",
            nullptr,
            ValueKind::None,
            ValueType::None,
            "",
            "Show the version and exit."};
}

OptionSpec FontOption(OptionGroup group, const std::string& help) {
    // FAMILY is passed on unchanged as text; ReadArtOptions only refuses it when it is blank.
    OptionSpec option{OptionId::Font,    group,    0,   "font", nullptr, ValueKind::Required,
                      ValueType::Family, "FAMILY", help};
    option.Default = DefaultFamily;
    return option;
}

OptionSpec PixelSizeOption(OptionGroup group, const std::string& help) {
    OptionSpec option{OptionId::PixelSize,
                      group,
                      0,
                      "pixel-size",
                      nullptr,
                      ValueKind::Required,
                      ValueType::Number,
                      "N",
                      help,
                      1,
                      LargestPixelSize};
    option.Default = "11";
    return option;
}

// AnyCase lets "UTF-8" or "CP1252" through; the unoffered spellings utf8 and cp1252 are accepted,
// but the error list reads "utf-8 or windows-1252".
OptionSpec EncodingOption(OptionGroup group, const std::string& help) {
    OptionSpec option{OptionId::Encoding, group,  0,   "encoding", nullptr, ValueKind::Required,
                      ValueType::Choice,  "NAME", help};
    option.Choices = {
        Word("utf-8", TextEncoding::Utf8), Word("windows-1252", TextEncoding::Windows1252),
        Word("utf8", TextEncoding::Utf8, false), Word("cp1252", TextEncoding::Windows1252, false)};
    option.Noun = "encoding";
    option.Default = "utf-8";
    option.AnyCase = true;
    return option;
}

// `fallback` is the word used when the option is absent, and nullptr leaves the caller's value
// unchanged; `alone` is the word for an optional-value option given with no value, as "--colour"
// meaning always.
OptionSpec Choice(OptionId id, OptionGroup group, const char* name, const char* alias,
                  ValueKind value, const char* valueName, const std::string& help,
                  std::vector<ChoiceSpec> choices, const char* noun, const char* fallback,
                  const char* alone = nullptr) {
    OptionSpec option{id, group, 0, name, alias, value, ValueType::Choice, valueName, help};
    option.Choices = std::move(choices);
    option.Noun = noun;
    option.Default = fallback;
    option.Alone = alone;
    return option;
}

} // namespace

// The empty Name makes CommandName print the bare program name; this command's table holds only
// help and version, and COMMAND is its single operand.
const CommandSpec& ToolCommand() {
    static const CommandSpec command{
        "",
        "[options] COMMAND [ARGUMENTS...]",
        "Turns pictures into text art: one character of a fixed-pitch font for every\n"
        "7 x 14 pixel cell.\n\n"
        "Commands:\n"
        "  convert [PICTURE...]  print the text art of pictures (JPEG, BMP, GIF, ICO,\n"
        "                        WMF, EMF, PNG, TIFF, WebP, ...), of standard input,\n"
        "                        or of the built-in picture when none is named\n"
        "  calibrate LIST        measure the font's characters and print the\n"
        "                        measurement list, the 256-level ramp or its table",
        {HelpOption(), VersionOption()},
        {{"COMMAND", "convert or calibrate; COMMAND --help for more."}}};
    return command;
}

// Options appear in help grouped by their group and, within a group, in this list's order;
// --builtin comes last in the list but shows at the end of "Input and output", after
// --orientation.
const CommandSpec& ConvertCommand() {
    using G = OptionGroup;
    // Orientation maps auto to 1 and stored to 0, which ReadChoice casts into the bool Upright.
    // --columns (alias --width) and --height share the limit 1 to MaxColumns, which --size also
    // uses for both parts. --ramp has no fallback so ReadArtOptions' own default stands, while
    // --invert and --colour take "always" when given alone.
    static const CommandSpec command{
        "convert",
        "[options] [PICTURE...]",
        "Prints the text art of each PICTURE: one character for every 7 x 14 pixel\n"
        "cell. JPEG, BMP, GIF, ICO, WMF, EMF, and PNG, TIFF, WebP, PNM and the other\n"
        "kinds Qt reads; the kind comes from the content. \"-\" is standard input,\n"
        "which is also read when no PICTURE is named and it is no terminal; on a\n"
        "terminal the built-in picture is converted then (--builtin anywhere).\n"
        "Several pictures are printed one after the other with an empty line between\n"
        "them, or written to DIR with -d. A picture that fails is reported, the\n"
        "others go on, and the exit code is then 1.",
        {
            HelpOption(),
            VersionOption(),
            {OptionId::Output, G::Output, 'o', "output", nullptr, ValueKind::Required,
             ValueType::File, "FILE", "Write the text to FILE, replacing it."},
            {OptionId::Directory, G::Output, 'd', "directory", nullptr, ValueKind::Required,
             ValueType::Folder, "DIR",
             "Write each picture's text to DIR/NAME.txt (NAME.html with --html), NAME being the "
             "picture's file name less its extension; DIR is made when missing. Two pictures of "
             "one NAME are refused: convert them into two folders, or one with -o FILE."},
            EncodingOption(G::Output, "utf-8 (default; LF line ends) or windows-1252 (the bytes "
                                      "the window program saves; CR LF line ends)."),
            {OptionId::Jobs, G::Output, 'j', "jobs", nullptr, ValueKind::Required,
             ValueType::Number, "N",
             "Convert up to N pictures at once (default: one for each processor); their texts "
             "and errors still come in the order given.",
             1, MaxJobs},
            Choice(OptionId::Orientation, G::Output, "orientation", nullptr, ValueKind::Required,
                   "HOW",
                   "auto (default: a photo turned upright as its camera recorded it, in its EXIF "
                   "data) or stored (as the file stores it, as the window program shows it).",
                   {Word("auto", 1), Word("stored", 0)}, "orientation", "auto"),
            {OptionId::Columns, G::Size, 0, "columns", "width", ValueKind::Required,
             ValueType::Number, "N", "Scale the picture to N characters a line, aspect kept.", 1,
             MaxColumns},
            {OptionId::Height, G::Size, 0, "height", nullptr, ValueKind::Required,
             ValueType::Number, "N",
             "Scale the picture to N lines at most, aspect kept; with --columns, to the "
             "largest size within both.",
             1, MaxColumns},
            {OptionId::Size, G::Size, 0, "size", nullptr, ValueKind::Required, ValueType::Text,
             "WxH",
             "The same as --columns W --height H: the largest size within W characters and H "
             "lines, aspect kept."},
            {OptionId::Stretch, G::Size, 0, "stretch", nullptr, ValueKind::None, ValueType::None,
             "",
             "With --size (or --columns and --height, or --fit): exactly that many characters "
             "and lines, the aspect not kept."},
            {OptionId::Fit, G::Size, 0, "fit", nullptr, ValueKind::None, ValueType::None, "",
             "Scale to the largest size that fits the terminal (its columns, and its rows "
             "less one); the default when the text goes to a terminal."},
            {OptionId::Exact, G::Size, 0, "exact", nullptr, ValueKind::None, ValueType::None, "",
             "One character for every 7 x 14 pixels, also on a terminal."},
            Choice(OptionId::Invert, G::Characters, "invert", nullptr, ValueKind::Optional, "WHEN",
                   "Light text on a dark background: white cells get the densest character. "
                   "Always (--invert alone), never, or auto (default): when the text goes to a "
                   "terminal whose background is dark, as the terminal answers, else as "
                   "COLORFGBG says, else assumed; never in a file, a pipe, a web page or a "
                   "picture. Shape art in colour sets both colours of every cell, so it shows "
                   "alike on any background and is never inverted.",
                   WhenChoices<InvertMode>(), "invert choice", "auto", "always"),
            Choice(OptionId::Ramp, G::Characters, "ramp", nullptr, ValueKind::Required, "KIND",
                   "courier (default: the window program's characters), ascii (printable ASCII "
                   "only) or measured (all of Windows-1252), measured in --font at "
                   "--pixel-size.",
                   {Word("courier", RampKind::Courier), Word("ascii", RampKind::Ascii),
                    Word("measured", RampKind::Measured)},
                   "ramp", nullptr),
            Choice(OptionId::Match, G::Characters, "match", nullptr, ValueKind::Required, "HOW",
                   "tone (default: each cell's character by its mean grey, through the ramp) or "
                   "shape (the character whose glyph, drawn in --font, best follows the cell's "
                   "light and dark: edges and lines come out as strokes). Shape chooses among "
                   "printable ASCII, or among --chars SET, or all of Windows-1252 with --ramp "
                   "measured. With --colour, shape gives each cell a foreground and a background "
                   "colour and the symbol that splits the cell between them best, among the "
                   "block elements and sextants terminals draw themselves (or --chars SET), at "
                   "--colour-depth.",
                   {Word("tone", MatchKind::Tone), Word("shape", MatchKind::Shape)}, "match",
                   "tone"),
            FontOption(G::Characters, "The font to measure a measured ramp in, to match shapes "
                                      "against and to draw --png with (default " +
                                          Family + ")."),
            PixelSizeOption(G::Characters,
                            "The font's character height in pixels (default " + PixelSize + ")."),
            {OptionId::Chars, G::Characters, 0, "chars", nullptr, ValueKind::Required,
             ValueType::Text, "SET",
             "Choose the ramp's characters from SET only (a measured ramp): any the font "
             "draws in one column (block elements, box drawing, Greek, Cyrillic...), or only "
             "Windows-1252's with --encoding windows-1252."},
            Choice(OptionId::Colour, G::Colour, "colour", "color", ValueKind::Optional, "WHEN",
                   "Colour each character with its cell's mean colour (ANSI): always (--colour "
                   "alone), never (default), or auto: on a terminal that shows colour (TERM set "
                   "and not dumb) unless NO_COLOR is set.",
                   WhenChoices<ColourMode>(), "colour choice", "never", "always"),
            Choice(OptionId::ColourDepth, G::Colour, "colour-depth", "color-depth",
                   ValueKind::Required, "BITS",
                   "The colours to use: 24 (any colour), 8 (the 256-colour palette), 4 (the 16 "
                   "standard colours) or auto (default: what COLORTERM and TERM say on a "
                   "terminal, 24 otherwise). A depth of 24, 8 or 4 colours the text without "
                   "--colour.",
                   {Word("24", ColourDepth::Bits24), Word("8", ColourDepth::Bits8),
                    Word("4", ColourDepth::Bits4), Word("auto", ColourDepth::Auto)},
                   "colour depth", "auto"),
            {OptionId::Html, G::Kinds, 0, "html", nullptr, ValueKind::None, ValueType::None, "",
             "Print a web page instead of text."},
            {OptionId::Png, G::Kinds, 0, "png", nullptr, ValueKind::Required, ValueType::File,
             "FILE",
             "Draw the text in the ramp's font on the 7 x 14 grid and write it to FILE as a "
             "PNG picture, instead of printing it."},
            {OptionId::Builtin, G::Output, 0, "builtin", nullptr, ValueKind::None, ValueType::None,
             "",
             "Convert the built-in picture, the one the window program starts with, wherever "
             "standard input comes from."},
        },
        {{"PICTURE", "A picture file, or - for standard input."}}};
    return command;
}

const CommandSpec& CalibrateCommand() {
    using G = OptionGroup;
    // Every option is in the General group, so its help shows one "Options" heading; the LIST
    // operand carries its three words as a third field.
    static const CommandSpec command{
        "calibrate",
        "[options] list|ramp|table",
        "Runs the calibration window's commands, with the window hidden, and prints\n"
        "one of its lists:\n"
        "  list   the measurement list: each character, \"-\" and its count of inked pixels\n"
        "  ramp   the character chosen for each grey level, 256 lines, black first\n"
        "  table  the ramp as quoted items, 18 to a line",
        {
            HelpOption(),
            VersionOption(),
            {OptionId::Measure, G::General, 0, "measure", nullptr, ValueKind::None, ValueType::None,
             "", "Measure the font first instead of using the stored list."},
            FontOption(G::General, "Measure in FAMILY (default " + Family + ")."),
            PixelSizeOption(G::General, "The font's character height (default " + PixelSize + ")."),
            EncodingOption(G::General, "utf-8 (default) or windows-1252."),
        },
        {{"LIST", "list, ramp or table.", {"list", "ramp", "table"}}}};
    return command;
}

std::vector<const CommandSpec*> Commands() {
    // Only the subcommands are listed; the top-level command is reached through ToolCommand.
    return {&ConvertCommand(), &CalibrateCommand()};
}

// Asking for an option a command lacks, such as Columns from CalibrateCommand(), is a programming
// error rather than a user error, so it throws instead of returning a message.
const OptionSpec& OptionOf(const CommandSpec& command, OptionId id) {
    for (const OptionSpec& option : command.Options)
        if (option.Id == id)
            return option;
    throw std::logic_error("an option the command does not have");
}

const char* GroupHeading(OptionGroup group) {
    switch (group) {
    case OptionGroup::General:
        return "Options";
    case OptionGroup::Output:
        return "Input and output";
    case OptionGroup::Size:
        return "Size";
    case OptionGroup::Characters:
        return "Characters";
    case OptionGroup::Colour:
        return "Colour";
    case OptionGroup::Kinds:
        return "Web page and picture";
    }
    // Reached only by a value outside the listed groups, which then gets an empty heading.
    return "";
}

std::string ChoiceList(const OptionSpec& option) {
    std::vector<const char*> words;
    for (const ChoiceSpec& choice : option.Choices)
        if (choice.Offered)
            words.push_back(choice.Word);
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
    return list;
}
