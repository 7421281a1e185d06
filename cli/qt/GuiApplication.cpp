#include "GuiApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace {

std::unique_ptr<QCoreApplication>& Application() {
    static std::unique_ptr<QCoreApplication> application;
    return application;
}

// Qt reads its own options (-platform, -display, ...) from the arguments it is given; it gets
// only the program's name, so nothing the user typed reaches it.
int ArgumentCount = 1;
char ProgramName[] = "tessaro-cli";
char* Arguments[] = {ProgramName, nullptr};

template <class App> void Make() {
    if (Application())
        return;
    // A desktop session's QT_QPA_PLATFORM (xcb, wayland) would need its display, and abort
    // without one; nothing here is ever shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application() = std::make_unique<App>(ArgumentCount, Arguments);
}

} // namespace

void EnsureGuiApplication() {
    Make<QGuiApplication>();
}

void EnsureWidgetApplication() {
    Make<QApplication>();
}

ApplicationScope::~ApplicationScope() {
    Application().reset();
}
