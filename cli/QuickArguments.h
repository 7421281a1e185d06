#pragma once
// The runs the quick conversion takes: `convert FILE` with art options that the full program
// would read the same way. Anything else, a usage error included, is the full program's.

#include "FontRecord.h"

#include <optional>
#include <string>

struct QuickRun {
    std::string Name;
    int Columns = 0; // --columns N; 0: the picture's own size
    bool Invert = false;
    bool Colour = false; // --colour, --colour=always (off a terminal, auto would mean never)
    bool Html = false;
    /// The font the ramp is measured in or the picture drawn in, when either needs one.
    std::optional<FontRequest> Font;
    bool MeasuredRamp = false; // the ramp is the font's; else the built-in one
    std::string PngPath;
};

/// The run `argv` asks for, or nothing when it is not one the quick conversion takes: every
/// option at most once, values plain ASCII, in combinations the full program accepts.
std::optional<QuickRun> ParseQuickRun(int argc, char** argv);
