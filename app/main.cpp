// Tessaro, the window program.

#include "Application.h"
#include "MainIcon.h"
#include "contaFonte.h"
#include "converte.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // Ties the window to its installed desktop entry, so a desktop shows the entry's name and
    // icon for it.
    QGuiApplication::setDesktopFileName(TESSARO_APP_ID);
    application.Initialize();
    application.SetIcon(MainIcon());
    application.CreateForm(frmConverte);
    application.CreateForm(frmContaFonte);
    return application.Run();
}
