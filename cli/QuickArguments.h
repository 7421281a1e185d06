#pragma once
// The runs the quick conversion takes: `convert FILE` with art options that the full program
// would read the same way. Anything else, a usage error included, is the full program's.

#include "ArtLayout.h"
#include "FontRecord.h"

#include <optional>
#include <string>

struct QuickRun {
    std::string Name;
    ArtLayout Layout; // size, colour, and whether a page or a picture is made
    bool Invert = false;
    /// The font the ramp is measured in or the picture drawn in, when either needs one.
    std::optional<FontRequest> Font;
    bool MeasuredRamp = false; // the ramp is the font's; else the built-in one
    std::string PngPath;
};

/// The run `argv` asks for, or nothing when it is not one the quick conversion takes: every
/// option at most once, values plain ASCII, in combinations the full program accepts.
std::optional<QuickRun> ParseQuickRun(int argc, char** argv);
