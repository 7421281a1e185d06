#include "CliCommands.h"

#include <QApplication>
#include <cstdio>

std::unique_ptr<QCoreApplication> CreateWidgetApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}

int RunCalibrateCli(const QStringList&) {
    std::fputs("tessaro-cli: calibrate is not available in this build\n", stderr);
    return 1;
}
