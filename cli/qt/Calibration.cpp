#include "Calibration.h"

#include "CliMessages.h"
#include "Exception.h"
#include "Fonts.h"
#include "GuiApplication.h"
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
        throw Exception(Format(FontNotInstalledFormat, font.family().toUtf8().constData()));
    throw Exception(Format(FontSubstitutedFormat, font.family().toUtf8().constData(),
                           drawn.family().toUtf8().constData()));
}

} // namespace

void RunCalibration(const CalibrateRequest& request) {
    EnsureWidgetApplication();
    TfrmContaFonte form;
    if (request.Measure) {
        const QFont measuring =
            DesignFont(QString::fromStdString(request.Family), -request.PixelSize);
        CheckInstalled(measuring);
        form.SetMeasuringFont(measuring);
        form.Button1Click();
    }
    if (request.List != "list")
        form.Button2Click();
    if (request.List == "table")
        form.Button3Click();
    TMemo* memo = request.List == "list"   ? form.Memo1
                  : request.List == "ramp" ? form.Memo2
                                           : form.Memo3;
    WriteOutput({}, EncodeLines(memo->Lines(), request.Encoding));
}
