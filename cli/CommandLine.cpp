/*
 * Wraps QCommandLineParser so that every command shares help and version handling, and its usage
 * errors point to its own help.
 */
#include "CommandLine.h"

#include "Messages.h"

#include <cstdio>

CommandLine::CommandLine(const QString& command, const QString& usage, const QString& description)
    : FCommand(command), FUsage(usage), FHelp({"h", "help"}, "Show this help and exit."),
      FVersion({"V", "version"}, "Show the version and exit.") {
    Parser.setApplicationDescription(description);
    Parser.addOption(FHelp);
    Parser.addOption(FVersion);
}

// Parse errors are checked first, so an unknown option given beside --help is still a usage error.
// Help wins over version when both are given.
std::optional<int> CommandLine::Parse(const QStringList& arguments) {
    if (!Parser.parse(arguments))
        return UsageError(Parser.errorText());
    if (Parser.isSet(FHelp)) {
        Print(stdout, HelpText());
        return ExitOk;
    }
    if (Parser.isSet(FVersion)) {
        Print(stdout, VersionLine() + "\n");
        return ExitOk;
    }
    return std::nullopt;
}

int CommandLine::UsageError(const QString& message) const {
    // An empty command names the tool alone, so the hint reads "tessaro-cli --help".
    const QString name = FCommand.isEmpty() ? "tessaro-cli" : "tessaro-cli " + FCommand;
    return ::UsageError(message, name + " --help");
}

QString CommandLine::HelpText() const {
    // Qt's help starts with a usage line made from the program's path; ours names the command.
    const QString name = FCommand.isEmpty() ? "tessaro-cli" : "tessaro-cli " + FCommand;
    QString text = Parser.helpText();
    // Drops Qt's first line, its usage line, and keeps the description and the option list.
    text.remove(0, text.indexOf('\n') + 1);
    return "Usage: " + name + " " + FUsage + "\n" + text;
}

QString VersionLine() {
    return QStringLiteral("tessaro-cli " TESSARO_VERSION);
}
