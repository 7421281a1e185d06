/*
 * Reads a command's arguments against its OptionSpec table into a ParsedLine, and turns the same
 * table into help text. ParseLine walks the arguments once, passing long options to ReadLong and
 * short clusters to ReadShort; each appends (id, value) pairs to Given or sets Error, and an error
 * stops the walk. Later readers such as ReadNumberOption and ReadChoiceValue look values up
 * through ParsedLine::Value, where the last one given wins, and return error text rather than
 * printing it. AnswerCommonOptions turns an Error, --help or --version into printed text and an
 * exit status, and returns nothing when the command should run.
 */
#include "OptionParser.h"

#include "CliMessages.h"
#include "Failures.h"
#include "SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Help text wraps so that no line runs past 79 columns.
constexpr size_t LineWidth = 79;

// The top-level command has an empty Name and is shown as the bare program name.
std::string CommandName(const CommandSpec& command) {
    return *command.Name == '\0' ? std::string("tessaro-cli")
                                 : std::string("tessaro-cli ") + command.Name;
}

// A null name, as for an option without an alias, never matches.
bool StartsWith(const char* name, const std::string& prefix) {
    return name != nullptr && std::string(name).compare(0, prefix.size(), prefix) == 0;
}

// The option named `name`, or the one option whose long name or alias starts with it, as
// getopt_long reads "--colum"; nullptr and the error in `line` otherwise.
const OptionSpec* FindLong(const CommandSpec& command, const std::string& name, ParsedLine& line) {
    for (const OptionSpec& option : command.Options)
        if (name == option.Long || (option.Alias != nullptr && name == option.Alias))
            return &option;
    std::vector<const OptionSpec*> found;
    for (const OptionSpec& option : command.Options)
        if (StartsWith(option.Long, name) || StartsWith(option.Alias, name))
            found.push_back(&option);
    if (found.size() == 1)
        return found.front();
    if (found.empty()) {
        line.Error = Format(UnknownOptionFormat, ("--" + name).c_str());
        return nullptr;
    }
    std::string names;
    // Ambiguous matches are listed by their long names, even when the typed text matched an alias.
    for (const OptionSpec* option : found)
        names += std::string(names.empty() ? "" : " ") + "'--" + option->Long + "'";
    line.Error = Format(AmbiguousOptionFormat, ("--" + name).c_str(), names.c_str());
    return nullptr;
}

// Whether `word` is one of the option's choices, offered or not.
bool IsChoice(const OptionSpec& option, const std::string& word) {
    return std::any_of(option.Choices.begin(), option.Choices.end(),
                       [&](const ChoiceSpec& choice) { return word == choice.Word; });
}

// Any successful stat counts, whether the path is a file or a folder.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

const OptionSpec* FindShort(const CommandSpec& command, char name) {
    // A Short of 0 marks an option without a letter; the first test keeps a 0 from ever matching
    // one.
    for (const OptionSpec& option : command.Options)
        if (option.Short != 0 && option.Short == name)
            return &option;
    return nullptr;
}

// Reads "--name" or "--name=value" at arguments[at]; may take the next argument as the value.
void ReadLong(const CommandSpec& command, const std::vector<std::string>& arguments, size_t& at,
              ParsedLine& line) {
    const std::string& argument = arguments[at];
    const size_t equals = argument.find('=');
    // "--columns=80" has its = at 9, so the name is the 7 characters "columns" and the value is
    // "80"; without an =, the name is everything after the dashes.
    const std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
    const OptionSpec* option = FindLong(command, name, line);
    if (option == nullptr)
        return;
    // An attached value is taken as written, even when empty: "--colour=" yields "", which
    // ReadChoiceValue maps to the option's Alone word.
    if (equals != std::string::npos) {
        if (option->Value == ValueKind::None) {
            line.Error = Format(TakesNoValueFormat, ("--" + name).c_str());
            return;
        }
        line.Given.emplace_back(option->Id, argument.substr(equals + 1));
        return;
    }
    // Options taking no value, and optional-value options written without =, are recorded with an
    // empty value.
    if (option->Value != ValueKind::Required) {
        // "--colour auto" meant "--colour=auto" when there is no picture named auto.
        if (option->Value == ValueKind::Optional && at + 1 < arguments.size() &&
            IsChoice(*option, arguments[at + 1]) && !Exists(arguments[at + 1])) {
            const std::string& word = arguments[at + 1];
            line.Error = Format(OptionalValueFormat, word.c_str(), option->Long, word.c_str());
            return;
        }
        line.Given.emplace_back(option->Id, std::string());
        return;
    }
    if (at + 1 == arguments.size()) {
        line.Error = Format(NeedsValueFormat, ("--" + name).c_str());
        return;
    }
    // Advancing `at` makes ParseLine skip the value; it is taken as is even when it starts with a
    // dash, so "-o -" style values reach the option.
    line.Given.emplace_back(option->Id, arguments[++at]);
}

// How to name a file whose name starts with a dash, for an argument read as options.
std::string NameHint(const std::string& argument) {
    return Format(NameHintFormat, argument.c_str(), argument.c_str());
}

// Reads a cluster of short options at arguments[at]: "-hV", "-o FILE", "-hd DIR". A value
// is glued to its option only when it is a number, as in "-j4": "-dash.png" is far more often
// a picture's name than the folder "ash.png", so any other letter that takes a value has to end
// its cluster and take the next argument. Every line read is read as getopt would; only the
// glued names are refused.
void ReadShort(const CommandSpec& command, const std::vector<std::string>& arguments, size_t& at,
               ParsedLine& line) {
    // "-hV" gives help then version, "-j4" gives jobs "4", "-o FILE" takes the next argument,
    // while "-dash.png" is refused because "ash.png" is not all digits.
    const std::string& argument = arguments[at];
    for (size_t i = 1; i < argument.size(); ++i) {
        const std::string name = std::string("-") + argument[i];
        const OptionSpec* option = FindShort(command, argument[i]);
        if (option == nullptr) {
            // Only a cluster longer than one letter gets the hint, since a single unknown letter
            // is unlikely to be a file name.
            line.Error = argument.size() > 2 ? Format(UnknownOptionInFormat, name.c_str(),
                                                      argument.c_str(), NameHint(argument).c_str())
                                             : Format(UnknownOptionFormat, name.c_str());
            return;
        }
        if (option->Value == ValueKind::None) {
            line.Given.emplace_back(option->Id, std::string());
            continue;
        }
        const std::string rest = argument.substr(i + 1);
        if (!rest.empty() && option->Type == ValueType::Number &&
            rest.find_first_not_of("0123456789") == std::string::npos) {
            // Returning ends the cluster, because the rest of the argument was the value.
            line.Given.emplace_back(option->Id, rest);
            return;
        }
        if (!rest.empty()) {
            line.Error = Format(GluedValueFormat, name.c_str(), name.c_str(), option->ValueName,
                                NameHint(argument).c_str());
            return;
        }
        if (at + 1 == arguments.size()) {
            line.Error = Format(NeedsValueFormat, name.c_str());
            return;
        }
        line.Given.emplace_back(option->Id, arguments[++at]);
        return;
    }
}

// "  -o, --output <FILE>", "  --colour, --color[=WHEN]".
std::string Label(const OptionSpec& option) {
    // Two spaces of indent, then the short letter if any, the long name, its alias, and the value
    // name in <> when required or [=] when optional.
    std::string label = "  ";
    if (option.Short != 0)
        label += std::string("-") + option.Short + ", ";
    label += std::string("--") + option.Long;
    if (option.Alias != nullptr)
        label += std::string(", --") + option.Alias;
    if (option.Value == ValueKind::Required)
        label += std::string(" <") + option.ValueName + ">";
    else if (option.Value == ValueKind::Optional)
        label += std::string("[=") + option.ValueName + "]";
    return label;
}

// The text in a column starting at `indent`, its words wrapped within the line width.
std::string Wrapped(const std::string& text, size_t indent) {
    // Words are split at single spaces; a word longer than the room left still gets a line of its
    // own rather than being cut.
    std::string out, line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        // With indent 30 and a line of 40 characters, a 9-letter word needs 30 + 40 + 1 + 9 = 80
        // columns, which is over 79, so it starts a new line padded to column 30.
        if (!line.empty() && indent + line.size() + 1 + word.size() > LineWidth) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line + "\n";
}

std::string Column(const std::string& label, const std::string& help, size_t indent) {
    // HelpText sets the indent two past its widest label, so the padding is never negative for the
    // labels it measured.
    return label + std::string(indent - label.size(), ' ') + Wrapped(help, indent);
}

} // namespace

std::optional<int> ReadNumber(const std::string& text, const OptionSpec& option) {
    // Nine digits at most keeps std::stoi within int range, since 999999999 fits in 32 bits; signs
    // and spaces are refused, and leading zeros are allowed, so "007" reads as 7.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int number = std::stoi(text);
    if (number < option.Low || number > option.High)
        return std::nullopt;
    return number;
}

std::string ReadNumberOption(const ParsedLine& line, const CommandSpec& command, OptionId id,
                             int& value) {
    const std::string* given = line.Value(id);
    if (given == nullptr)
        return {};
    const OptionSpec& spec = OptionOf(command, id);
    const std::optional<int> number = ReadNumber(*given, spec);
    if (!number)
        return Format(NumberRangeFormat, spec.Long, spec.Low, spec.High);
    value = *number;
    return {};
}

std::string ReadChoiceValue(const ParsedLine& line, const CommandSpec& command, OptionId id,
                            int& value) {
    const OptionSpec& spec = OptionOf(command, id);
    const std::string* given = line.Value(id);
    // With neither a given value nor a default, as for --ramp, the caller's value stands.
    if (given == nullptr && spec.Default == nullptr)
        return {};
    std::string word = given == nullptr ? spec.Default : *given;
    // "--colour" alone leaves an empty value, which becomes the Alone word "always".
    if (given != nullptr && given->empty() && spec.Alone != nullptr)
        word = spec.Alone;
    // With AnyCase, "UTF-8" reads as "utf-8"; the lowercased word is compared, while the message
    // quotes it as the user typed it.
    if (spec.AnyCase)
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Words not offered, such as "cp1252", are still accepted; they are only left out of
    // ChoiceList.
    for (const ChoiceSpec& choice : spec.Choices)
        if (word == choice.Word) {
            value = choice.Value;
            return {};
        }
    return Format(UnknownChoiceFormat, spec.Noun, given->c_str(), ChoiceList(spec).c_str());
}

bool ParsedLine::Has(OptionId id) const {
    return Value(id) != nullptr;
}

const std::string* ParsedLine::Value(OptionId id) const {
    // Searching from the end makes the last occurrence win: "--columns 80 --columns 100" reads as
    // 100.
    for (auto given = Given.rbegin(); given != Given.rend(); ++given)
        if (given->first == id)
            return &given->second;
    return nullptr;
}

ParsedLine ParseLine(const CommandSpec& command, const std::vector<std::string>& arguments) {
    ParsedLine line;
    bool onlyNames = false;
    for (size_t at = 0; at < arguments.size() && line.Error.empty(); ++at) {
        const std::string& argument = arguments[at];
        // A lone "-", anything shorter than two characters and anything not starting with a dash
        // is an operand, as is every argument after "--".
        if (onlyNames || argument.size() < 2 || argument[0] != '-')
            line.Operands.push_back(argument);
        else if (argument == "--")
            onlyNames = true;
        else if (argument[1] == '-')
            ReadLong(command, arguments, at, line);
        else
            ReadShort(command, arguments, at, line);
    }
    return line;
}

std::string HelpText(const CommandSpec& command) {
    // The indent is wide enough for the longest option label or indented operand name, plus two
    // spaces of gap.
    size_t indent = 0;
    for (const OptionSpec& option : command.Options)
        indent = std::max(indent, Label(option).size());
    for (const OperandSpec& operand : command.Operands)
        indent = std::max(indent, std::string("  ").size() + std::string(operand.Name).size());
    indent += 2;

    std::string text = "Usage: " + CommandName(command) + " " + command.Usage + "\n";
    text += command.Description;
    // Each group under its heading, in the groups' order; the general options come first.
    for (int group = 0; group <= static_cast<int>(OptionGroup::Kinds); ++group) {
        std::string part;
        for (const OptionSpec& option : command.Options)
            if (static_cast<int>(option.Group) == group)
                part += Column(Label(option), option.Help, indent);
        if (!part.empty())
            text += std::string("\n\n") + GroupHeading(static_cast<OptionGroup>(group)) + ":\n" +
                    part.substr(0, part.size() - 1);
    }
    text += "\n";
    if (!command.Operands.empty()) {
        text += "\nArguments:\n";
        for (const OperandSpec& operand : command.Operands)
            text += Column(std::string("  ") + operand.Name, operand.Help, indent);
    }
    return text;
}

std::string VersionLine() {
    // TESSARO_VERSION has to be a string literal, because it is joined to the text at compile
    // time.
    return "tessaro-cli " TESSARO_VERSION;
}

int UsageError(const CommandSpec& command, const std::string& message) {
    // The usage text goes to standard error with the usage exit status, so a caller can tell it
    // apart from a failed conversion.
    const std::string text = "tessaro-cli: " + message + "\nTry '" + CommandName(command) +
                             " --help' for more information.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return ExitStatus(ExitCode::Usage);
}

std::optional<int> AnswerCommonOptions(const CommandSpec& command, const ParsedLine& line) {
    // The error is reported first, so "--help --bogus" gives a usage error, and --help is answered
    // before --version when both are given.
    if (!line.Error.empty())
        return UsageError(command, line.Error);
    std::string text;
    if (line.Has(OptionId::Help))
        text = HelpText(command);
    else if (line.Has(OptionId::Version))
        text = VersionLine() + "\n";
    else
        return std::nullopt;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return ExitStatus(ExitCode::Ok);
}
