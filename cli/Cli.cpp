#include "Cli.h"

#include "CalibrateCommand.h"
#include "ConvertCommand.h"
#include "OptionParser.h"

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
        return UsageError(tool, "no command given");
    return UsageError(tool, "unknown command '" + line.Operands.front() + "'");
}
