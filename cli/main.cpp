// tessaro-cli: the window program's conversion and calibration for scripts and headless
// machines.

#include "CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Qt's own chatter (runtime folders, font fallbacks) is no business of a script reading our
// output; only its critical messages go through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tessaro-cli: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    // The command line never shows a window; it draws on the offscreen platform unless the
    // user chose another.
    qInstallMessageHandler(QuietMessages);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool calibrate = argc > 1 && std::strcmp(argv[1], "calibrate") == 0;
    std::unique_ptr<QCoreApplication> app = calibrate
                                                ? CreateWidgetApplication(argc, argv)
                                                : std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName("tessaro-cli");
    QCoreApplication::setApplicationVersion(TESSARO_VERSION);
    return RunCli(QCoreApplication::arguments());
}
