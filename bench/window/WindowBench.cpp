// Times the window program's two slow steps on one picture: opening it (the load as the open
// command does it, and the picture page showing it) and the switch to the text page that
// converts it, and the conversion alone (the same call on the loaded picture, without the text
// page's layout). Prints "open SECONDS convert SECONDS lines N conversion SECONDS"; the caller
// reads the peak memory. On a real display (QT_QPA_PLATFORM=xcb, as under xvfb-run) each step
// ends only when the screen shows it: the window is grabbed from the screen until the picture
// is there, or until the text has replaced it (no pixel of colour left, the text being black on
// white, and the dark pixels of the text drawn), as a person would see it. With --grab FOLDER it
// saves both pages' grabs there.
//   window-bench PICTURE [--grab FOLDER]

#include "Application.h"
#include "ConversionRun.h"
#include "Dispatch.h"
#include "converte.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool OnScreen() {
    return QGuiApplication::platformName() != "offscreen";
}

// The window as the screen shows it.
QImage Grab(const QWidget& window) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The shares of the pixels of `image` that have a colour, not a grey, and that are dark greys.
struct Shares {
    double Coloured = 0;
    double Dark = 0;
};

Shares SharesOf(const QImage& image) {
    long coloured = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool grey = qRed(row[x]) == qGreen(row[x]) && qGreen(row[x]) == qBlue(row[x]);
            coloured += !grey;
            dark += grey && qGreen(row[x]) < 128;
        }
    }
    const double pixels = std::max(1, image.width() * image.height());
    return {coloured / pixels, dark / pixels};
}

// Handles events until the screen shows what `shown` looks for, for at most ten seconds.
QImage WaitForScreen(const QWidget& window, const std::function<bool(const QImage&)>& shown) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        ProcessEvents();
        QImage grab = Grab(window);
        if (shown(grab) || SecondsSince(start) > 10)
            return grab;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--grab")) {
        std::fprintf(stderr, "usage: window-bench PICTURE [--grab FOLDER]\n");
        return 2;
    }
    const QString grabs = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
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
    QImage picturePage;
    if (OnScreen())
        picturePage =
            WaitForScreen(form, [](const QImage& grab) { return SharesOf(grab).Coloured > 0.2; });
    const double open = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    if (getenv("REPEAT"))
        for (int k = 0; k < 15; ++k) {
            form.PageControlEx1->TabBar()->setCurrentIndex(1);
            ProcessEvents();
            form.PageControlEx1->TabBar()->setCurrentIndex(0);
            ProcessEvents();
        }
    form.PageControlEx1->TabBar()->setCurrentIndex(1);
    ProcessEvents();
    QImage textPage;
    if (OnScreen())
        textPage = WaitForScreen(form, [](const QImage& grab) {
            const Shares shares = SharesOf(grab);
            return shares.Coloured < 0.001 && shares.Dark > 0.05;
        });
    const double convert = SecondsSince(start);
    if (!grabs.isEmpty() && OnScreen()) {
        picturePage.save(grabs + "/picture-page.png");
        textPage.save(grabs + "/text-page.png");
    }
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
