// Times the window program's two slow steps on one picture: opening it (the load as the open
// command does it, and the picture page showing it) and the switch to the text page that
// converts it, and the conversion alone (the same call on the loaded picture, without the text
// page's layout). Prints "open SECONDS convert SECONDS lines N conversion SECONDS"; the caller
// reads the peak memory.
//   window-bench PICTURE

#include "Application.h"
#include "ConversionRun.h"
#include "Dispatch.h"
#include "converte.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-bench PICTURE\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string picture = argv[1];
    int count = 1;
    TApplication application(count, argv);
    bool failed = false;
    application.ErrorBox = [&failed](const QString&, const QString& text) {
        std::fprintf(stderr, "window-bench: %s\n", text.toLocal8Bit().constData());
        failed = true;
    };
    TfrmConverte form;
    form.show();
    ProcessEvents();

    auto start = std::chrono::steady_clock::now();
    DispatchEvent([&] { form.Image1->Picture().LoadFromFile(picture); });
    form.repaint();
    ProcessEvents();
    const double open = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    form.PageControlEx1->TabBar()->setCurrentIndex(1);
    ProcessEvents();
    const double convert = SecondsSince(start);
    if (failed)
        return 1;

    start = std::chrono::steady_clock::now();
    const ConversionResult again = RunConversion(
        form.Image1->Picture(), TfrmConverte::DecodePathFor(form.OpenPictureDialog1->FilterIndex));
    const double conversion = SecondsSince(start);
    std::printf("open %.4f convert %.4f lines %d conversion %.4f\n", open, convert,
                form.Memo1->Lines().Count(), conversion);
    if (again.Lines.Count() != form.Memo1->Lines().Count())
        return 1;
    return 0;
}
