// Tessaro, the window program. Its one argument, when there is one, is a picture to start on.

#include "Application.h"
#include "Dispatch.h"
#include "MainIcon.h"
#include "contaFonte.h"
#include "converte.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // Ties the window to its installed desktop entry, so a desktop shows the entry's name and
    // icon for it.
    QGuiApplication::setDesktopFileName(TESSARO_APP_ID);
    application.Initialize();
    application.SetIcon(MainIcon());
    application.CreateForm(frmConverte);
    application.CreateForm(frmContaFonte);
    // Opened once the window is up, so that an error shows over it as any other does.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        const QString picture = arguments.at(1);
        QTimer::singleShot(0, frmConverte, [picture] {
            DispatchEvent([&] { frmConverte->OpenNamedPicture(picture); });
        });
    }
    return application.Run();
}
