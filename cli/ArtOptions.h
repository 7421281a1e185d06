#pragma once
// The options of `tessaro-cli convert` that shape the text art: its size, its ramp, colour,
// and whether it is text, a web page or a picture.

#include "ArtLayout.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

enum class RampKind { Courier, Ascii, Measured };
/// How a cell's character is chosen: by the cell's mean grey through the ramp, or by the shape
/// of its light and dark against each candidate glyph.
enum class MatchKind { Tone, Shape };

struct ArtOptions {
    ArtLayout Layout; // --columns, --fit, --exact, --colour, --html, and whether --png is given
    bool Invert = false;
    RampKind Ramp = RampKind::Courier;
    MatchKind Match = MatchKind::Tone;
    QString Family = "Courier New";
    int PixelSize = 11;
    std::string Characters; // --chars, as Windows-1252 bytes, each once, ascending; or empty
    /// What shape matching chooses from: --chars, all of Windows-1252 for --ramp measured, else
    /// printable ASCII.
    std::string ShapeCharacters;
    std::string PngPath;
};

/// `--colour` and `--color` alone mean always; written so, so that the parser, which wants a
/// value, takes them.
QStringList NormaliseColourArguments(const QStringList& arguments);

class ArtOptionParser {
public:
    /// Adds the options to the parser.
    explicit ArtOptionParser(QCommandLineParser& parser);
    /// Reads them once the parser has parsed; the text of a usage error, if any.
    std::optional<QString> Read(const QCommandLineParser& parser, ArtOptions& options) const;

private:
    QCommandLineOption FColumns, FFit, FExact, FInvert, FRamp, FMatch, FFont, FPixelSize, FChars,
        FColour, FHtml, FPng;
};
