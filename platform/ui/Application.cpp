/*
 * Implements the application object. The constructor names the program after its executable,
 * installs Qt's translations, publishes itself as Application and routes DispatchEvent through
 * Dispatch; the destructor undoes these after destroying the forms. Forms are kept in creation
 * order, and the first is the main form. Run shows it, runs Qt's loop, then destroys the forms
 * last first, dispatching each OnDestroy. Dispatch turns a handler's standard exception into an
 * error box titled with the program's name.
 */
#include "Application.h"

#include "Dispatch.h"
#include "Exception.h"
#include "Form.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <new>

TApplication* Application = nullptr;

QString ErrorBoxText(const QString& message) {
    // Only a last character above '.' gets a full stop: "Disk full" becomes "Disk full.", while
    // "Done." or "Failed!" ('!' is below '.') stay as they are.
    if (!message.isEmpty() && message.back().unicode() > '.')
        return message + '.';
    return message;
}

QString TitleFromExecutable(const QString& path) {
    QString name = QFileInfo(path).fileName();
    // Cut at the first full stop: "/opt/PAINT.bin.exe" gives "PAINT", then "Paint".
    const int dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

namespace {

void ShowErrorBox(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : ErrorBox(ShowErrorBox), FQt(argc, argv) {
    FTitle = TitleFromExecutable(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""));
    QApplication::setApplicationName(FTitle);
    // Qt's dialogs would otherwise speak English beside the program's Portuguese captions.
    if (FQtTranslations.load(QLocale(), "qtbase", "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&FQtTranslations);
    // The main form's close ends the program, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
    SetEventDispatcher([this](const std::function<void()>& handler) { Dispatch(handler); });
}

TApplication::~TApplication() {
    DestroyForms();
    SetEventDispatcher(nullptr);
    Application = nullptr;
}

void TApplication::DestroyForms() {
    while (!FForms.empty()) {
        // The form stays in FForms while its OnDestroy runs; pop_back then destroys it.
        if (FForms.back()->OnDestroy)
            Dispatch(FForms.back()->OnDestroy);
        FForms.pop_back();
    }
}

void TApplication::SetIcon(const QIcon& icon) {
    QApplication::setWindowIcon(icon);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    if (FForms.empty())
        form->FIsMainForm = true;
    FForms.push_back(std::move(form));
}

int TApplication::Run() {
    if (TForm* main = MainForm())
        main->Show();
    FQt.exec();
    // The forms are destroyed here while FQt still exists, so the destructor's later call finds
    // none.
    DestroyForms();
    return 0;
}

void TApplication::ShowError(const QString& message) {
    if (ErrorBox)
        ErrorBox(FTitle, ErrorBoxText(message));
}

// The outer catch keeps noexcept true. It takes a failing error box, and any exception not derived
// from std::exception, which is dropped without a box.
void TApplication::Dispatch(const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const std::bad_alloc&) {
            ShowError(OutOfMemoryMessage);
        } catch (const std::exception& error) {
            ShowError(QString::fromUtf8(error.what()));
        }
    } catch (...) {
        // The error box itself failed (no memory left for it); nothing more can be shown.
    }
}
