#pragma once
// The options of `tessaro-cli convert` that shape the text art: its size, its ramp, colour,
// and whether it is text, a web page or a picture.

#include "ArtLayout.h"
#include "FontRecord.h"
#include "OptionTable.h"

#include <optional>
#include <string>

enum class RampKind { Courier, Ascii, Measured };

struct ArtOptions {
    ArtLayout Layout; // --columns, --fit, --exact, --colour, --html, and whether --png is given
    bool Invert = false;
    RampKind Ramp = RampKind::Courier;
    std::string Family = DefaultFamily;
    int PixelSize = DefaultPixelSize;
    std::string Characters; // --chars, as Windows-1252 bytes, each once, ascending; or empty
    std::string PngPath;
};

/// The font a run needs, to measure its ramp in or to draw its picture with, and the
/// characters to measure (none when the ramp is the built-in one); nothing when it needs none.
std::optional<FontRequest> FontRequestFor(const ArtOptions& options);
