#pragma once
// Which `tessaro-cli convert` runs the quick conversion takes: one named JPEG or BMP file
// without -o, -d or another encoding, read by the same option table and rules as the full
// program. It answers help, version and usage errors itself.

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

/// What the quick conversion does with a command line: answers it (Exit: help, version or a
/// usage error, already printed), runs it (Run), or neither, leaving it to the full program.
struct QuickDecision {
    std::optional<int> Exit;
    std::optional<QuickRun> Run;
};

QuickDecision DecideQuickRun(int argc, char** argv);
