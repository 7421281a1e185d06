#include "ArtOptions.h"

#include "CandidateSets.h"
#include "ConversionOptions.h"
#include "Cp1252.h"

#include <QVector>
#include <set>

namespace {

bool ReadNumber(const QString& text, int low, int high, int& number) {
    bool ok = false;
    number = text.toInt(&ok);
    return ok && number >= low && number <= high;
}

// The characters of --chars as Windows-1252 bytes: each once, ascending, only ones that draw.
std::optional<QString> ReadCharacters(const QString& set, std::string& characters) {
    std::set<uint8_t> bytes;
    for (const char32_t codePoint : set.toUcs4()) {
        const int byte = UnicodeToCp1252(codePoint);
        const QString shown = QString::fromUcs4(&codePoint, 1);
        if (byte < 0)
            return "--chars: '" + shown + "' is not a Windows-1252 character";
        // The five bytes Windows-1252 leaves undefined stand for the C1 controls.
        const bool control = byte < 0x20 || byte == 0x7F ||
                             (byte >= 0x80 && byte <= 0x9F &&
                              Cp1252ToUnicode(static_cast<uint8_t>(byte)) == char32_t(byte));
        if (control)
            return QString("--chars: U+%1 is a control character")
                .arg(uint(codePoint), 4, 16, QChar('0'));
        bytes.insert(static_cast<uint8_t>(byte));
    }
    if (bytes.empty())
        return QString("--chars needs at least one character");
    characters.assign(bytes.begin(), bytes.end());
    return std::nullopt;
}

} // namespace

QStringList NormaliseColourArguments(const QStringList& arguments) {
    QStringList normal = arguments;
    for (QString& argument : normal)
        if (argument == "--colour" || argument == "--color")
            argument = "--colour=always";
    return normal;
}

ArtOptionParser::ArtOptionParser(QCommandLineParser& parser)
    : FColumns("columns", "Scale the picture to N characters a line, aspect kept.", "N"),
      FFit("fit", "Scale to the largest size that fits the terminal (its columns, and its rows "
                  "less one); the default when the text goes to a terminal."),
      FExact("exact", "One character for every 7 x 14 pixels, also on a terminal."),
      FInvert("invert", "Light text on a dark background: white cells get the densest "
                        "character."),
      FRamp("ramp",
            "courier (default: the window program's characters), ascii (printable ASCII "
            "only) or measured (all of Windows-1252), measured in --font at --pixel-size.",
            "KIND"),
      FMatch("match",
             "tone (default: each cell's character by its mean grey, through the ramp) or "
             "shape (the character whose glyph, drawn in --font, best follows the cell's light "
             "and dark: edges and lines come out as strokes). Shape chooses among printable "
             "ASCII, or among --chars SET, or all of Windows-1252 with --ramp measured.",
             "HOW"),
      FFont("font", "The font to measure the ramp in (default Courier New).", "FAMILY"),
      FPixelSize("pixel-size", "The font's character height in pixels (default 11).", "N"),
      FChars("chars", "Choose the ramp's characters from SET only (a measured ramp).", "SET"),
      FColour(QStringList{"colour", "color"},
              "Colour each character with its cell's mean colour (24-bit ANSI): always "
              "(--colour alone), never (default), or auto: when the terminal says it takes "
              "colour (COLORTERM).",
              "WHEN"),
      FHtml("html", "Print a web page instead of text."),
      FPng("png",
           "Draw the text in the ramp's font on the 7 x 14 grid and write it to FILE as "
           "a PNG picture, instead of printing it.",
           "FILE") {
    parser.addOptions({FColumns, FFit, FExact, FInvert, FRamp, FMatch, FFont, FPixelSize, FChars,
                       FColour, FHtml, FPng});
}

std::optional<QString> ArtOptionParser::Read(const QCommandLineParser& parser,
                                             ArtOptions& options) const {
    ArtLayout& layout = options.Layout;
    if (parser.isSet(FColumns) &&
        !ReadNumber(parser.value(FColumns), 1, MaxColumns, layout.Columns))
        return QString("--columns must be a whole number from 1 to %1").arg(MaxColumns);
    layout.Fit = parser.isSet(FFit);
    layout.Exact = parser.isSet(FExact);
    if (int(layout.Columns > 0) + int(layout.Fit) + int(layout.Exact) > 1)
        return QString("--columns, --fit and --exact each choose the size; give one of them");
    options.Invert = parser.isSet(FInvert);

    if (parser.isSet(FMatch)) {
        const QString match = parser.value(FMatch);
        if (match == "tone")
            options.Match = MatchKind::Tone;
        else if (match == "shape")
            options.Match = MatchKind::Shape;
        else
            return "unknown match '" + match + "' (use tone or shape)";
    }
    const bool measuring = parser.isSet(FFont) || parser.isSet(FPixelSize) || parser.isSet(FChars);
    const QString ramp = parser.isSet(FRamp) ? parser.value(FRamp)
                         : measuring         ? "measured"
                                             : "courier";
    if (ramp == "courier")
        options.Ramp = RampKind::Courier;
    else if (ramp == "ascii")
        options.Ramp = RampKind::Ascii;
    else if (ramp == "measured")
        options.Ramp = RampKind::Measured;
    else
        return "unknown ramp '" + ramp + "' (use courier, ascii or measured)";
    if (options.Ramp == RampKind::Courier && measuring)
        return QString("--font, --pixel-size and --chars make a measured ramp; the courier ramp "
                       "is fixed");
    if (options.Ramp == RampKind::Ascii && parser.isSet(FChars))
        return QString("--chars gives the characters of a measured ramp, not of the ascii one");
    if (parser.isSet(FFont)) {
        options.Family = parser.value(FFont);
        if (options.Family.trimmed().isEmpty())
            return QString("the font family is empty");
    }
    if (parser.isSet(FPixelSize) &&
        !ReadNumber(parser.value(FPixelSize), 1, 200, options.PixelSize))
        return QString("the pixel size must be a whole number from 1 to 200");
    if (parser.isSet(FChars))
        if (auto error = ReadCharacters(parser.value(FChars), options.Characters))
            return error;

    options.ShapeCharacters = !options.Characters.empty()                 ? options.Characters
                              : ramp == "measured" && parser.isSet(FRamp) ? WindowsCharacters()
                                                                          : AsciiCharacters();

    if (parser.isSet(FColour)) {
        const QString when = parser.value(FColour);
        if (when == "always")
            layout.Colour = ColourMode::Always;
        else if (when == "never")
            layout.Colour = ColourMode::Never;
        else if (when == "auto")
            layout.Colour = ColourMode::Auto;
        else
            return "unknown colour choice '" + when + "' (use auto, always or never)";
    }
    layout.Html = parser.isSet(FHtml);
    if (parser.isSet(FPng)) {
        options.PngPath = parser.value(FPng).toStdString();
        layout.Png = true;
        if (options.PngPath.empty())
            return QString("the PNG file name is empty");
        if (layout.Html)
            return QString("--png draws a picture and --html prints a page; give one of them");
    }
    return std::nullopt;
}
