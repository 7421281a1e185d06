#include "Cli.h"

#include "Arguments.h"
#include "CalibrateCommand.h"
#include "CommandLine.h"
#include "ConvertCommand.h"
#include "Messages.h"

namespace {

const char* const Summary =
    "Turns pictures into text art: one character of a fixed-pitch font for every\n"
    "7 x 14 pixel cell.\n\n"
    "Commands:\n"
    "  convert [PICTURE...]  print the text art of pictures (JPEG, BMP, GIF, ICO,\n"
    "                        WMF, EMF, PNG, TIFF, WebP, ...), of standard input,\n"
    "                        or of the built-in picture when none is named\n"
    "  calibrate LIST        measure the font's characters and print the\n"
    "                        measurement list, the 256-level ramp or its table";

} // namespace

int RunCli(const std::vector<std::string>& arguments) {
    const QStringList strings = ArgumentsToStrings(arguments);
    const QString command = strings.size() > 1 ? strings.at(1) : QString();
    if (command == "convert")
        return RunConvertCommand(strings.mid(1));
    if (command == "calibrate")
        return RunCalibrateCommand(strings.mid(1));

    CommandLine tool("", "[options] COMMAND [ARGUMENTS...]", Summary);
    tool.Parser.addPositionalArgument("COMMAND", "convert or calibrate; COMMAND --help for more.");
    if (const auto exit = tool.Parse(strings))
        return *exit;
    if (command.isEmpty())
        return tool.UsageError("no command given");
    return tool.UsageError("unknown command '" + command + "'");
}
