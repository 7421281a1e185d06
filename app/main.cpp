// Tessaro, the window program.

#include "Application.h"
#include "MainIcon.h"
#include "contaFonte.h"
#include "converte.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.Initialize();
    application.SetIcon(MainIcon());
    application.CreateForm(frmConverte);
    application.CreateForm(frmContaFonte);
    return application.Run();
}
