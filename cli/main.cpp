// tessaro-cli: the window program's conversion and calibration for scripts and headless
// machines.

#include "Cli.h"
#include "GuiApplication.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Qt's own chatter (runtime folders, font fallbacks) is no business of a script reading our
// output; only its critical messages go through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tessaro-cli: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietMessages);
    // No application object yet: converting a JPEG or a bitmap needs none, and the commands
    // make the one they need (see GuiApplication.h).
    const ApplicationScope applications;
    return RunCli(std::vector<std::string>(argv, argv + argc));
}
