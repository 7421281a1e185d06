#pragma once
// What every command line of tessaro-cli has in common: -h/--help and -V/--version, a help
// text that names the command in its usage line, and usage errors that point to that help.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

/// A parser for one command ("" for the tool itself).
class CommandLine {
public:
    /// `usage`: what follows the command in the usage line ("[options] [PICTURE...]");
    /// `description`: the text under it, wrapped within 80 columns by the caller.
    CommandLine(const QString& command, const QString& usage, const QString& description);

    QCommandLineParser Parser;

    /// Parses; prints the help or the version, or a usage error, when that is all there is
    /// to do, and returns the exit code then. Empty when the command should run.
    std::optional<int> Parse(const QStringList& arguments);

    /// Prints "tessaro-cli: MESSAGE" and the hint to this command's help; returns 2.
    int UsageError(const QString& message) const;

    QString HelpText() const;

private:
    QString FCommand;
    QString FUsage;
    QCommandLineOption FHelp;
    QCommandLineOption FVersion;
};

/// "tessaro-cli VERSION".
QString VersionLine();
