#include "CalibrateCommand.h"

#include "CommandLine.h"
#include "Exception.h"
#include "Fonts.h"
#include "GuiApplication.h"
#include "Messages.h"
#include "Output.h"
#include "SysUtils.h"
#include "contaFonte.h"

#include <QCommandLineParser>
#include <QFontDatabase>
#include <QFontInfo>

namespace {

const char* const Description =
    "Runs the calibration window's commands, with the window hidden, and prints\n"
    "one of its lists:\n"
    "  list   the measurement list: each character, \"-\" and its count of inked pixels\n"
    "  ramp   the character chosen for each grey level, 256 lines, black first\n"
    "  table  the ramp as quoted items, 18 to a line";

// A family that is not installed is drawn in whatever fontconfig puts in its place. A
// fixed-pitch stand-in (Liberation Mono for Courier New) measures as the family would; any
// other measures nothing a cell could use, so the user hears which font is missing instead.
void CheckInstalled(const QFont& font) {
    const QFontInfo drawn(font);
    if (QFontDatabase::hasFamily(font.family()) || drawn.fixedPitch())
        return;
    if (drawn.family().isEmpty())
        throw Exception(Format("Font \"%s\" is not installed", font.family().toUtf8().constData()));
    throw Exception(Format("Font \"%s\" is not installed (Qt substitutes \"%s\")",
                           font.family().toUtf8().constData(),
                           drawn.family().toUtf8().constData()));
}

} // namespace

int RunCalibrateCommand(const QStringList& arguments) {
    CommandLine command("calibrate", "[options] list|ramp|table", Description);
    QCommandLineParser& parser = command.Parser;
    const QCommandLineOption measure("measure",
                                     "Measure the font first instead of using the stored list.");
    const QCommandLineOption font("font", "Measure in FAMILY (default Courier New).", "FAMILY");
    const QCommandLineOption pixelSize("pixel-size", "The font's character height (default 11).",
                                       "N", "11");
    const QCommandLineOption encoding("encoding", "utf-8 (default) or windows-1252.", "NAME",
                                      "utf-8");
    parser.addOptions({measure, font, pixelSize, encoding});
    parser.addPositionalArgument("LIST", "list, ramp or table.", "list|ramp|table");
    if (const auto exit = command.Parse(arguments))
        return *exit;
    const QStringList lists = parser.positionalArguments();
    if (lists.size() != 1 || !QStringList({"list", "ramp", "table"}).contains(lists.first()))
        return command.UsageError("calibrate needs one of list, ramp or table");
    const QString list = lists.first();
    bool sizeOk = false;
    const int size = parser.value(pixelSize).toInt(&sizeOk);
    if (!sizeOk || size < 1 || size > 200)
        return command.UsageError("the pixel size must be a whole number from 1 to 200");
    if ((parser.isSet(font) || parser.isSet(pixelSize)) && !parser.isSet(measure))
        return command.UsageError("--font and --pixel-size go with --measure");
    TextEncoding textEncoding;
    if (!ParseEncoding(parser.value(encoding).toStdString(), textEncoding))
        return command.UsageError("unknown encoding '" + parser.value(encoding) + "'");

    return Guarded([&] {
        EnsureWidgetApplication();
        TfrmContaFonte form;
        if (parser.isSet(measure)) {
            const QFont measuring =
                DesignFont(parser.isSet(font) ? parser.value(font) : "Courier New", -size);
            CheckInstalled(measuring);
            form.SetMeasuringFont(measuring);
            form.Button1Click();
        }
        if (list != "list")
            form.Button2Click();
        if (list == "table")
            form.Button3Click();
        TMemo* memo = list == "list" ? form.Memo1 : list == "ramp" ? form.Memo2 : form.Memo3;
        WriteOutput({}, EncodeLines(memo->Lines(), textEncoding));
    });
}
