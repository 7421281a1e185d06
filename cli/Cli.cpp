#include "CliCommands.h"

#include "ConvertCommand.h"
#include "Exception.h"
#include "Messages.h"

#include <QCommandLineParser>
#include <cstdio>
#include <new>

namespace {

const char* const Summary =
    "Turns pictures into text art: one character of a fixed-pitch font for every 7 x 14 "
    "pixel cell.\n\n"
    "Commands:\n"
    "  convert [PICTURE]   print the text art of a picture (BMP, JPEG, GIF, ICO, WMF, EMF;\n"
    "                      the built-in picture when none is named)\n"
    "  calibrate LIST      measure the font's characters and print the measurement list,\n"
    "                      the 256-level ramp or its table text\n";

bool HandleStandardOptions(QCommandLineParser& parser, const QCommandLineOption& help,
                           const QCommandLineOption& version, const QString& extra, int& exitCode) {
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText() + extra);
        exitCode = ExitOk;
        return true;
    }
    if (parser.isSet(version)) {
        Print(stdout, "tessaro-cli " + QCoreApplication::applicationVersion() + "\n");
        exitCode = ExitOk;
        return true;
    }
    return false;
}

int Convert(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints the text art of a picture.");
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption version("version", "Show the version and exit.");
    const QCommandLineOption output({"o", "output"},
                                    "Write the text to FILE ('-': standard output).", "FILE");
    const QCommandLineOption encoding("encoding",
                                      "utf-8 (default; LF line ends) or windows-1252 (the bytes "
                                      "the window program saves; CR LF line ends).",
                                      "NAME", "utf-8");
    parser.addOptions({help, version, output, encoding});
    parser.addPositionalArgument("PICTURE", "The picture file; the built-in picture if none.",
                                 "[PICTURE]");
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    int exitCode = ExitOk;
    if (HandleStandardOptions(parser, help, version, {}, exitCode))
        return exitCode;

    ConvertOptions options;
    const QStringList pictures = parser.positionalArguments();
    if (pictures.size() > 1)
        return UsageError("convert takes at most one picture");
    if (!pictures.isEmpty())
        options.Picture = pictures.first().toStdString();
    options.OutputPath = parser.value(output).toStdString();
    if (parser.isSet(output) && options.OutputPath.empty())
        return UsageError("the output file name is empty");
    if (!ParseEncoding(parser.value(encoding).toStdString(), options.Encoding))
        return UsageError("unknown encoding '" + parser.value(encoding) +
                          "' (use utf-8 or windows-1252)");
    return Guarded([&] { RunConvertCommand(options); });
}

} // namespace

int RunCli(const QStringList& arguments) {
    const QString command = arguments.size() > 1 ? arguments.at(1) : QString();
    const QStringList rest = arguments.mid(1);
    if (command == "convert")
        return Convert(rest);
    if (command == "calibrate")
        return RunCalibrateCli(rest);

    QCommandLineParser parser;
    parser.setApplicationDescription(Summary);
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption version("version", "Show the version and exit.");
    parser.addOptions({help, version});
    parser.addPositionalArgument("COMMAND", "convert or calibrate; COMMAND --help for more.");
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    int exitCode = ExitOk;
    if (HandleStandardOptions(parser, help, version, {}, exitCode))
        return exitCode;
    if (command.isEmpty())
        return UsageError("no command given");
    return UsageError("unknown command '" + command + "'");
}
