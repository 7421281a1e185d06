// The main of the window tests: one application object, named as the window program is, so
// that its title is the program's; error boxes are recorded instead of shown; settings go to a
// temporary folder.

#include "Application.h"
#include "TestPictures.h"
#include "UiTestSupport.h"

#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::vector<RecordedError> Errors;

} // namespace

std::vector<RecordedError> TakeErrors() {
    return std::exchange(Errors, {});
}

void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's file dialog keeps its history in the user's settings; the tests keep theirs apart.
    setenv("XDG_CONFIG_HOME", TempFolder().c_str(), 1);
    static char name[] = "/usr/local/bin/Tessaro";
    char* arguments[] = {name, nullptr};
    int count = 1;
    TApplication application(count, arguments);
    application.ErrorBox = [](const QString& title, const QString& text) {
        Errors.push_back({title, text});
    };
    return RUN_ALL_TESTS();
}
