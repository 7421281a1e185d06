#pragma once
// The application object: initialisation, the forms it owns, the message loop, and the single
// place where an error raised by an event handler is caught and shown to the user. Qt's own
// texts (dialogs, standard buttons) are in the user's language where Qt has a translation.

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QTranslator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;

/// The text of the error box for a message: a full stop is appended when the message is not
/// empty and its last character's code is above that of the full stop.
QString ErrorBoxText(const QString& message);

/// The default title: the executable's file name without its folder, cut at its first full
/// stop, its first character kept and every later letter in lower case.
QString TitleFromExecutable(const QString& path);

class TApplication {
public:
    /// Shows an error; the default is a modal box with the stop icon and an OK button.
    using ErrorBoxFunction = std::function<void(const QString& title, const QString& text)>;

    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}

    /// Creates a form, owned by the application. The first form created is the main form.
    template <class T> void CreateForm(T*& reference) {
        auto form = std::make_unique<T>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    /// Shows the main form and runs the message loop until the main form is closed. Then the
    /// forms are destroyed, the last created first. Returns the exit code, 0.
    int Run();

    TForm* MainForm() const { return FForms.empty() ? nullptr : FForms.front().get(); }
    QString Title() const { return FTitle; }
    /// The icon of every form, shown without setting it on each.
    void SetIcon(const QIcon& icon);

    /// Runs an event handler. Any error it raises is shown in the error box and swallowed, so
    /// the loop goes on and Qt never sees an exception.
    void Dispatch(const std::function<void()>& handler) noexcept;
    void ShowError(const QString& message);

    ErrorBoxFunction ErrorBox;

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void DestroyForms();

    QApplication FQt;
    QTranslator FQtTranslations;
    QString FTitle;
    std::vector<std::unique_ptr<TForm>> FForms;
};

/// The one application object, while it exists.
extern TApplication* Application;
