#include "CalibrateCommand.h"

#include "Exception.h"
#include "Fonts.h"
#include "GuiApplication.h"
#include "Messages.h"
#include "OptionParser.h"
#include "Output.h"
#include "SysUtils.h"
#include "contaFonte.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {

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

int RunCalibrateCommand(const std::vector<std::string>& arguments) {
    const CommandSpec& command = CalibrateCommand();
    const ParsedLine line = ParseLine(command, arguments);
    if (const std::optional<int> exit = AnswerCommonOptions(command, line))
        return *exit;
    const std::vector<std::string>& lists = line.Operands;
    if (lists.size() != 1 || (lists[0] != "list" && lists[0] != "ramp" && lists[0] != "table"))
        return UsageError(command, "calibrate needs one of list, ramp or table");
    const std::string list = lists[0];
    int size = DefaultPixelSize;
    if (const std::string* given = line.Value(OptionId::PixelSize)) {
        const OptionSpec& spec = OptionOf(command, OptionId::PixelSize);
        const std::optional<int> number = ReadNumber(*given, spec);
        if (!number)
            return UsageError(command, "the pixel size must be a whole number from " +
                                           std::to_string(spec.Low) + " to " +
                                           std::to_string(spec.High));
        size = *number;
    }
    const bool measure = line.Has(OptionId::Measure);
    if ((line.Has(OptionId::Font) || line.Has(OptionId::PixelSize)) && !measure)
        return UsageError(command, "--font and --pixel-size go with --measure");
    TextEncoding textEncoding = TextEncoding::Utf8;
    if (const std::string* encoding = line.Value(OptionId::Encoding))
        if (!ParseEncoding(*encoding, textEncoding))
            return UsageError(command, "unknown encoding '" + *encoding + "'");
    const std::string* family = line.Value(OptionId::Font);

    return Guarded([&] {
        EnsureWidgetApplication();
        TfrmContaFonte form;
        if (measure) {
            const QFont measuring = DesignFont(
                QString::fromStdString(family != nullptr ? *family : DefaultFamily), -size);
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
