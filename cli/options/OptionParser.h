#pragma once
// Reads a command line by a command's option table, as GNU programs do: long options with
// "=VALUE" or the next argument, and by any prefix that names one option only, clustered short
// options whose value is the next argument (or a number glued to them), "--" before names that
// start with a dash, options anywhere among the names. Prints the
// command's help, its version and usage errors.

#include "OptionTable.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ParsedLine {
    std::vector<std::pair<OptionId, std::string>> Given; // in the order given
    std::vector<std::string> Operands;
    std::string Error; // a usage error; empty when the line is well formed

    bool Has(OptionId id) const;
    /// The value given last for the option, or nullptr when it was not given.
    const std::string* Value(OptionId id) const;
};

/// A whole number written in digits, within the option's limits; nothing otherwise.
std::optional<int> ReadNumber(const std::string& text, const OptionSpec& option);

/// Reads the number given for one of the command's options into `value`, which is left as it
/// is when the option is not given; a usage error's text, or empty.
std::string ReadNumberOption(const ParsedLine& line, const CommandSpec& command, OptionId id,
                             int& value);

/// ReadChoice for the option's enum as its number.
std::string ReadChoiceValue(const ParsedLine& line, const CommandSpec& command, OptionId id,
                            int& value);

/// Reads the word given for one of the command's choice options, or its default when it is
/// not given, into `value`, which is left as it is when the option has neither; a usage
/// error's text, or empty.
template <class Enum>
std::string ReadChoice(const ParsedLine& line, const CommandSpec& command, OptionId id,
                       Enum& value) {
    int chosen = static_cast<int>(value);
    std::string error = ReadChoiceValue(line, command, id, chosen);
    value = static_cast<Enum>(chosen);
    return error;
}
/// Parses the arguments that follow the command's name.
ParsedLine ParseLine(const CommandSpec& command, const std::vector<std::string>& arguments);

std::string HelpText(const CommandSpec& command);
/// "tessaro-cli VERSION".
std::string VersionLine();

/// Prints "tessaro-cli: MESSAGE" and the hint to the command's help; returns the usage exit
/// code.
int UsageError(const CommandSpec& command, const std::string& message);

/// What every command does first: reports a malformed line, or prints the help or the
/// version. The exit code then; nothing when the command should run.
std::optional<int> AnswerCommonOptions(const CommandSpec& command, const ParsedLine& line);
