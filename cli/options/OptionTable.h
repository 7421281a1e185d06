#pragma once
// Every option of tessaro-cli, once: its names, the kind of value it takes (and the words of a
// choice, a number's limits), its default, the part of the help it belongs to, and its help.
// The parser, the reading of a command line, the help text (and from it the man page) and the
// completion all come from these tables.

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

/// Whether an option takes a value, and how it is written.
enum class ValueKind {
    None,     // a switch
    Required, // --name VALUE or --name=VALUE; -n VALUE (-nVALUE only for a number)
    Optional, // --name or --name=VALUE only
};

/// What an option's value is: how it is read, and what the completion offers for it.
enum class ValueType {
    None,   // a switch
    Choice, // one of the option's words
    Number, // a whole number within the option's limits
    File,
    Folder,
    Family, // a font family installed
    Text,
};

/// The part of a command's help an option is listed in, in this order.
enum class OptionGroup { General, Output, Size, Characters, Colour, Kinds };

/// One word of a choice and the value it stands for (an enumerator of the option's own enum).
struct ChoiceSpec {
    const char* Word;
    int Value;
    bool Offered = true; // false: another spelling, read but neither listed nor completed
};

struct OptionSpec {
    OptionId Id;
    OptionGroup Group;
    char Short; // 0: none
    const char* Long;
    const char* Alias; // a second long name, or nullptr
    ValueKind Value;
    ValueType Type;
    const char* ValueName; // how the help names the value
    std::string Help;
    /// For a number: its smallest and largest value. Otherwise both 0.
    int Low = 0;
    int High = 0;
    /// For a choice: its words, and what a usage error calls the value ("ramp").
    std::vector<ChoiceSpec> Choices = {};
    const char* Noun = nullptr;
    /// The value a run takes when the option is not given, as it would be written; nullptr
    /// when none is written (a switch, or a default found at run time).
    const char* Default = nullptr;
    /// For an optional value: the word the option alone stands for ("--colour": always).
    const char* Alone = nullptr;
    /// A choice whose words are read in any case ("UTF-8").
    bool AnyCase = false;
};

struct OperandSpec {
    const char* Name;
    const char* Help;
    std::vector<const char*> Choices = {}; // the words it must be, or none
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
/// The commands the tool runs, in the order its help lists them.
std::vector<const CommandSpec*> Commands();

/// The option of a command; it must be one of the command's.
const OptionSpec& OptionOf(const CommandSpec& command, OptionId id);

/// The heading of a group in the help ("Size").
const char* GroupHeading(OptionGroup group);

/// The words of a choice that are offered, joined as a sentence does: "a, b or c".
std::string ChoiceList(const OptionSpec& option);
