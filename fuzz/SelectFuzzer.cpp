// The calibration window's select and table-text commands over arbitrary measurement lists.
// The window is never shown, so its memos get a layout that lays out nothing: Qt's text layout
// would cost nine tenths of the time, at every one of the 256 lines the selection adds.

#include "Exception.h"
#include "contaFonte.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class UnlaidLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

void Unlay(TMemo* memo) {
    memo->document()->setDocumentLayout(new UnlaidLayout(memo->document()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* form = [] {
        auto* made = new TfrmContaFonte();
        for (TMemo* memo : {made->Memo1, made->Memo2, made->Memo3})
            Unlay(memo);
        return made;
    }();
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
