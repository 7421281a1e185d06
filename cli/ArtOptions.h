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

struct ArtOptions {
    ArtLayout Layout; // --columns, --fit, --exact, --colour, --html, and whether --png is given
    bool Invert = false;
    RampKind Ramp = RampKind::Courier;
    QString Family = "Courier New";
    int PixelSize = 11;
    std::string Characters; // --chars, as Windows-1252 bytes, each once, ascending; or empty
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
    QCommandLineOption FColumns, FFit, FExact, FInvert, FRamp, FFont, FPixelSize, FChars, FColour,
        FHtml, FPng;
};
