#include "PageControl.h"

#include "Dispatch.h"

#include <QPainter>
#include <QShortcut>

namespace {

// The height of the tab row of the design, and the frame a native tab control draws around
// its page area.
constexpr int TabRowHeight = 20;
constexpr int FrameWidth = 2;

// A row of tabs whose current tab shows when the row has the focus, whatever the style draws:
// the arrow keys then change the page.
class TTabRow : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent* event) override {
        QTabBar::paintEvent(event);
        if (!hasFocus() || currentIndex() < 0)
            return;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        const QRect tab = tabRect(currentIndex()).adjusted(3, 3, -4, -3);
        painter.drawRect(tab);
    }
    void focusInEvent(QFocusEvent* event) override {
        QTabBar::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTabBar::focusOutEvent(event);
        update();
    }
};

} // namespace

TTabSheet::TTabSheet(TPageControl* control, const QString& caption)
    : QWidget(control), FCaption(caption) {
    setAutoFillBackground(true);
    control->AddPage(this);
}

TPageControl::TPageControl(QWidget* parent) : QWidget(parent), FTabs(new TTabRow(this)) {
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    FTabs->setFixedHeight(TabRowHeight);
    FTabs->setFocusPolicy(Qt::StrongFocus);
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!FChanging)
            SetActivePageIndex(index);
    });
    // The usual keys for the next and the previous page, wherever the focus is inside.
    auto step = [this](int delta) {
        if (PageCount() > 0)
            SetActivePageIndex((FActive + delta + PageCount()) % PageCount());
    };
    for (const auto& [keys, delta] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [step, d = delta] { step(d); });
    }
}

void TPageControl::AddPage(TTabSheet* page) {
    FPages.push_back(page);
    FChanging = true;
    FTabs->addTab(page->Caption());
    FChanging = false;
    if (FActive < 0) {
        FActive = 0;
        FTabs->setCurrentIndex(0);
    } else {
        page->hide();
    }
    LayoutPages();
}

void TPageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount() || index == FActive)
        return;
    TTabSheet* page = Page(index);
    TTabSheet* old = ActivePage();
    FChanging = true;
    FTabs->setCurrentIndex(index);
    FChanging = false;
    page->show();
    page->raise();
    if (page->OnShow)
        DispatchEvent(page->OnShow);
    if (old != nullptr && old != page)
        old->hide();
    FActive = index;
}

void TPageControl::WndProc(TMessage& message) {
    if (message.Msg != TCM_ADJUSTRECT)
        return;
    auto* rect = reinterpret_cast<TRect*>(message.LParam);
    rect->Left += FrameWidth;
    rect->Top += TabRowHeight + FrameWidth;
    rect->Right -= FrameWidth;
    rect->Bottom -= FrameWidth;
    message.Result = 0;
}

QRect TPageControl::PageArea() {
    TRect rect{0, 0, width(), height()};
    TMessage message;
    message.Msg = TCM_ADJUSTRECT;
    message.LParam = reinterpret_cast<intptr_t>(&rect);
    WndProc(message);
    rect.Top += 2; // with the tabs at the top the platform lowers the area by 2 more
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

void TPageControl::LayoutPages() {
    FTabs->setGeometry(0, 0, width(), TabRowHeight);
    const QRect area = PageArea();
    for (TTabSheet* page : FPages)
        page->setGeometry(area);
}

void TPageControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutPages();
}
