#pragma once
// The application objects of tessaro-cli, made only when a command needs one: converting a
// JPEG or a bitmap needs none, drawing a metafile's text needs a GUI application, the
// calibration window a widget application. Both run on the offscreen platform whatever the
// environment says, so the command line never needs a display.

#include <memory>

/// Makes the GUI application unless there is one already.
void EnsureGuiApplication();
/// Makes the widget application; call before any other.
void EnsureWidgetApplication();

/// Destroys the application made, if any, when it goes out of scope; main holds one.
class ApplicationScope {
public:
    ApplicationScope() = default;
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;
    ~ApplicationScope();
};
