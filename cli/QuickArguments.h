#pragma once
// Which `tessaro-cli convert` runs the quick conversion takes: one named JPEG or BMP file
// without -o, -d or another encoding, read by the same option table and rules as the full
// program. It answers help, version and usage errors itself.

#include "ArtOptions.h"

#include <optional>
#include <string>

struct QuickRun {
    std::string Name;
    ArtOptions Art;
};

/// What the quick conversion does with a command line: answers it (Exit: help, version or a
/// usage error, already printed), runs it (Run), or neither, leaving it to the full program.
struct QuickDecision {
    std::optional<int> Exit;
    std::optional<QuickRun> Run;
};

QuickDecision DecideQuickRun(int argc, char** argv);
