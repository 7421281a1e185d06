#pragma once
// Every option of tessaro-cli, once: its names, the value it takes, its limits and default,
// and its help. The parser, the help text (and from it the man page and the completion) and
// the reading of a command line all come from these tables.

#include <string>
#include <vector>

enum class OptionId {
    Help,
    Version,
    Output,
    Directory,
    Encoding,
    Jobs,
    Orientation,
    Columns,
    Height,
    Size,
    Stretch,
    Fit,
    Exact,
    Invert,
    Ramp,
    Match,
    Font,
    PixelSize,
    Chars,
    Colour,
    ColourDepth,
    Html,
    Png,
    Builtin,
    Measure,
};

enum class ValueKind {
    None,     // a switch
    Required, // --name VALUE or --name=VALUE; -n VALUE (never -nVALUE: see ReadShort)
    Optional, // --name or --name=VALUE only
};

struct OptionSpec {
    OptionId Id;
    char Short; // 0: none
    const char* Long;
    const char* Alias; // a second long name, or nullptr
    ValueKind Value;
    const char* ValueName; // how the help names the value
    std::string Help;
    /// For a number: its smallest and largest value. Otherwise both 0.
    int Low = 0;
    int High = 0;
};

struct OperandSpec {
    const char* Name;
    const char* Help;
};

struct CommandSpec {
    const char* Name;  // "" for the tool itself
    const char* Usage; // what follows the command in the usage line
    const char* Description;
    std::vector<OptionSpec> Options;
    std::vector<OperandSpec> Operands;
};

const CommandSpec& ToolCommand();
const CommandSpec& ConvertCommand();
const CommandSpec& CalibrateCommand();

/// The option of a command; it must be one of the command's.
const OptionSpec& OptionOf(const CommandSpec& command, OptionId id);
