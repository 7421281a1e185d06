#include "Cli.h"

#include "CalibrateCommand.h"
#include "CliMessages.h"
#include "ConvertCommand.h"
#include "OptionParser.h"
#include "SysUtils.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// The word as a shell reads it back: quoted unless it is made of plain characters only.
std::string ShellWord(const std::string& word) {
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"
                                                "WXYZ0123456789._/+-,:@%=") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command among the tool's that reads `argument` as one of its options, or nullptr.
const CommandSpec* CommandWithOption(const std::string& argument) {
    for (const CommandSpec* command : Commands())
        if (ParseLine(*command, {argument, "value"}).Error.empty())
            return command;
    return nullptr;
}

// The usage error of a line the tool itself cannot read: an option of a command given before
// the command ("tessaro-cli --columns 10 photo.jpg") says which command takes it.
std::string ToolLineError(const CommandSpec& tool, const std::vector<std::string>& arguments,
                          const std::string& error) {
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        if (argument.size() < 2 || argument[0] != '-' || ParseLine(tool, {argument}).Error.empty())
            continue;
        if (const CommandSpec* command = CommandWithOption(argument)) {
            const std::string written = argument.substr(0, argument.find('='));
            std::string line;
            for (const std::string& word : arguments)
                line += (line.empty() ? "" : " ") + ShellWord(word);
            return Format(CommandOptionFormat, written.c_str(), command->Name, command->Name,
                          line.c_str());
        }
        break;
    }
    return error;
}

// How many letters to add, drop or change to make one word the other.
size_t EditDistance(const std::string& from, const std::string& to) {
    std::vector<size_t> row(to.size() + 1);
    for (size_t j = 0; j <= to.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= from.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= to.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

// The command a mistyped word most likely means ("conver", "calibarte"), or nullptr.
const CommandSpec* LikelyCommand(const std::string& word) {
    for (const CommandSpec* command : Commands()) {
        const std::string name = command->Name;
        if ((word.size() >= 3 && name.compare(0, word.size(), word) == 0) ||
            EditDistance(word, name) <= 2)
            return command;
    }
    return nullptr;
}

} // namespace

int RunCli(const std::vector<std::string>& arguments) {
    const std::string command = arguments.size() > 1 ? arguments[1] : std::string();
    const std::vector<std::string> rest(arguments.begin() + std::min<size_t>(2, arguments.size()),
                                        arguments.end());
    if (command == "convert")
        return RunConvertCommand(rest);
    if (command == "calibrate")
        return RunCalibrateCommand(rest);

    const CommandSpec& tool = ToolCommand();
    const std::vector<std::string> toolArguments(
        arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end());
    const ParsedLine line = ParseLine(tool, toolArguments);
    if (!line.Error.empty())
        return UsageError(tool, ToolLineError(tool, toolArguments, line.Error));
    if (const std::optional<int> exit = AnswerCommonOptions(tool, line))
        return *exit;
    if (line.Operands.empty())
        return UsageError(tool, NoCommandMessage);
    const std::string& word = line.Operands.front();
    // A file's name where the command goes is most often a picture to convert.
    struct stat info {};
    if (word.find_first_of("./") != std::string::npos || ::stat(word.c_str(), &info) == 0)
        return UsageError(
            tool, Format(UnknownCommandPictureFormat, word.c_str(), ShellWord(word).c_str()));
    if (const CommandSpec* likely = LikelyCommand(word))
        return UsageError(tool, Format(UnknownCommandLikeFormat, word.c_str(), likely->Name));
    return UsageError(tool, Format(UnknownCommandFormat, word.c_str()));
}
