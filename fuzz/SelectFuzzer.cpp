// The calibration window's select and table-text commands over arbitrary measurement lists.

#include "Exception.h"
#include "contaFonte.h"

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* form = new TfrmContaFonte();
    form->Memo1->SetText(std::string(reinterpret_cast<const char*>(data), size));
    try {
        form->Button2Click();
    } catch (const Exception&) {
    }
    form->Button3Click();
    // The event loop would deliver what the memos posted (scroll range and layout updates)
    // between two clicks; without it they pile up and memory grows with every input.
    QCoreApplication::sendPostedEvents();
    return 0;
}
