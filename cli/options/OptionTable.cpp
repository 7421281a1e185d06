#include "OptionTable.h"

#include "ConversionOptions.h"
#include "FontRecord.h"

#include <stdexcept>

namespace {

const std::string Family = DefaultFamily;
const std::string PixelSize = std::to_string(DefaultPixelSize);
constexpr int LargestPixelSize = 200;
constexpr int MaxJobs = 256;

OptionSpec HelpOption() {
    return {OptionId::Help, 'h', "help", nullptr, ValueKind::None, "", "Show this help and exit."};
}

OptionSpec VersionOption() {
    return {OptionId::Version,           'V', "version", nullptr, ValueKind::None, "",
            "Show the version and exit."};
}

OptionSpec PixelSizeOption(const std::string& help) {
    return {OptionId::PixelSize, 0, "pixel-size", nullptr, ValueKind::Required, "N", help, 1,
            LargestPixelSize};
}

} // namespace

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

const CommandSpec& ConvertCommand() {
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
            {OptionId::Output, 'o', "output", nullptr, ValueKind::Required, "FILE",
             "Write the text to FILE, replacing it."},
            {OptionId::Directory, 'd', "directory", nullptr, ValueKind::Required, "DIR",
             "Write each picture's text to DIR/NAME.txt (NAME.html with --html), NAME being the "
             "picture's file name less its extension; DIR is made when missing. Two pictures of "
             "one NAME are refused: convert them into two folders, or one with -o FILE."},
            {OptionId::Encoding, 0, "encoding", nullptr, ValueKind::Required, "NAME",
             "utf-8 (default; LF line ends) or windows-1252 (the bytes the window program "
             "saves; CR LF line ends)."},
            {OptionId::Jobs, 'j', "jobs", nullptr, ValueKind::Required, "N",
             "Convert up to N pictures at once (default: one for each processor); their texts "
             "and errors still come in the order given.",
             1, MaxJobs},
            {OptionId::Orientation, 0, "orientation", nullptr, ValueKind::Required, "HOW",
             "auto (default: a photo turned upright as its camera recorded it, in its EXIF "
             "data) or stored (as the file stores it, as the window program shows it)."},
            {OptionId::Columns, 0, "columns", "width", ValueKind::Required, "N",
             "Scale the picture to N characters a line, aspect kept.", 1, MaxColumns},
            {OptionId::Height, 0, "height", nullptr, ValueKind::Required, "N",
             "Scale the picture to N lines at most, aspect kept; with --columns, to the "
             "largest size within both.",
             1, MaxColumns},
            {OptionId::Size, 0, "size", nullptr, ValueKind::Required, "WxH",
             "The same as --columns W --height H: the largest size within W characters and H "
             "lines, aspect kept."},
            {OptionId::Stretch, 0, "stretch", nullptr, ValueKind::None, "",
             "With --size (or --columns and --height, or --fit): exactly that many characters "
             "and lines, the aspect not kept."},
            {OptionId::Fit, 0, "fit", nullptr, ValueKind::None, "",
             "Scale to the largest size that fits the terminal (its columns, and its rows "
             "less one); the default when the text goes to a terminal."},
            {OptionId::Exact, 0, "exact", nullptr, ValueKind::None, "",
             "One character for every 7 x 14 pixels, also on a terminal."},
            {OptionId::Invert, 0, "invert", nullptr, ValueKind::Optional, "WHEN",
             "Light text on a dark background: white cells get the densest character. Always "
             "(--invert alone), never, or auto (default): when the text goes to a terminal "
             "whose background is dark, as the terminal answers, else as COLORFGBG says, else "
             "assumed; never in a file, a pipe, a web page or a picture."},
            {OptionId::Ramp, 0, "ramp", nullptr, ValueKind::Required, "KIND",
             "courier (default: the window program's characters), ascii (printable ASCII "
             "only) or measured (all of Windows-1252), measured in --font at --pixel-size."},
            {OptionId::Match, 0, "match", nullptr, ValueKind::Required, "HOW",
             "tone (default: each cell's character by its mean grey, through the ramp) or "
             "shape (the character whose glyph, drawn in --font, best follows the cell's light "
             "and dark: edges and lines come out as strokes). Shape chooses among printable "
             "ASCII, or among --chars SET, or all of Windows-1252 with --ramp measured."},
            {OptionId::Font, 0, "font", nullptr, ValueKind::Required, "FAMILY",
             "The font to measure a measured ramp in, to match shapes against and to draw "
             "--png with (default " +
                 Family + ")."},
            PixelSizeOption("The font's character height in pixels (default " + PixelSize + ")."),
            {OptionId::Chars, 0, "chars", nullptr, ValueKind::Required, "SET",
             "Choose the ramp's characters from SET only (a measured ramp): any the font "
             "draws in one column (block elements, box drawing, Greek, Cyrillic...), or only "
             "Windows-1252's with --encoding windows-1252."},
            {OptionId::Colour, 0, "colour", "color", ValueKind::Optional, "WHEN",
             "Colour each character with its cell's mean colour (ANSI): always (--colour "
             "alone), never (default), or auto: on a terminal that shows colour (TERM set and "
             "not dumb) unless NO_COLOR is set."},
            {OptionId::ColourDepth, 0, "colour-depth", "color-depth", ValueKind::Required, "BITS",
             "The colours to use: 24 (any colour), 8 (the 256-colour palette), 4 (the 16 "
             "standard colours) or auto (default: what COLORTERM and TERM say on a terminal, "
             "24 otherwise)."},
            {OptionId::Html, 0, "html", nullptr, ValueKind::None, "",
             "Print a web page instead of text."},
            {OptionId::Png, 0, "png", nullptr, ValueKind::Required, "FILE",
             "Draw the text in the ramp's font on the 7 x 14 grid and write it to FILE as a "
             "PNG picture, instead of printing it."},
            {OptionId::Builtin, 0, "builtin", nullptr, ValueKind::None, "",
             "Convert the built-in picture, the one the window program starts with, wherever "
             "standard input comes from."},
        },
        {{"PICTURE", "A picture file, or - for standard input."}}};
    return command;
}

const CommandSpec& CalibrateCommand() {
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
            {OptionId::Measure, 0, "measure", nullptr, ValueKind::None, "",
             "Measure the font first instead of using the stored list."},
            {OptionId::Font, 0, "font", nullptr, ValueKind::Required, "FAMILY",
             "Measure in FAMILY (default " + Family + ")."},
            PixelSizeOption("The font's character height (default " + PixelSize + ")."),
            {OptionId::Encoding, 0, "encoding", nullptr, ValueKind::Required, "NAME",
             "utf-8 (default) or windows-1252."},
        },
        {{"LIST", "list, ramp or table."}}};
    return command;
}

const OptionSpec& OptionOf(const CommandSpec& command, OptionId id) {
    for (const OptionSpec& option : command.Options)
        if (option.Id == id)
            return option;
    throw std::logic_error("an option the command does not have");
}
