#pragma once
// The options of `tessaro-cli convert` that shape the text art: its size, its ramp, colour,
// and whether it is text, a web page or a picture.

#include "ArtLayout.h"
#include "FontRecord.h"

#include <optional>
#include <string>

enum class RampKind { Courier, Ascii, Measured };
/// How a cell's character is chosen: by the cell's mean grey through the ramp, or by the shape
/// of its light and dark against each candidate glyph.
enum class MatchKind { Tone, Shape };
/// Whether white cells get the densest character (light text on a dark background): always,
/// never, or when the text goes to a terminal whose background is dark.
enum class InvertMode { Auto, Always, Never };

struct ArtOptions {
    ArtLayout Layout; // --columns, --fit, --exact, --colour, --html, and whether --png is given
    InvertMode Invert = InvertMode::Auto;
    RampKind Ramp = RampKind::Courier;
    MatchKind Match = MatchKind::Tone;
    std::string Family = DefaultFamily;
    int PixelSize = DefaultPixelSize;
    std::string Characters; // --chars, as bytes, each once, ascending; or empty
    /// Those of --chars that Windows-1252 lacks, each in the place of a byte (see CodesWith).
    std::string Extra;
    /// What shape matching chooses from: --chars, all of Windows-1252 for --ramp measured, else
    /// printable ASCII.
    std::string ShapeCharacters;
    std::string PngPath;
};

/// The font a run needs, to measure its ramp in, to draw its picture with or to match shapes
/// against, and the characters to measure and draw (none when the ramp is the built-in one;
/// the candidates when matching shapes, whose ramp goes unused); nothing when it needs none.
std::optional<FontRequest> FontRequestFor(const ArtOptions& options);
