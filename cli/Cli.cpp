#include "Cli.h"

#include "CalibrateCommand.h"
#include "CliMessages.h"
#include "ConvertCommand.h"
#include "OptionParser.h"
#include "SysUtils.h"

#include <sys/stat.h>

namespace {

// The word as a shell reads it back: quoted unless it is made of plain characters only.
std::string ShellWord(const std::string& word) {
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"
                                                "WXYZ0123456789._/+-,:@%") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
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
    const ParsedLine line = ParseLine(
        tool, std::vector<std::string>(arguments.begin() + std::min<size_t>(1, arguments.size()),
                                       arguments.end()));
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
    return UsageError(tool, Format(UnknownCommandFormat, word.c_str()));
}
