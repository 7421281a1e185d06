/*
 * Implements the simple controls. Button clicks and menu-item triggers reach their OnClick through
 * DispatchEvent, so the installed dispatcher sees any error a handler raises.
 */
#include "Controls.h"

#include "Dispatch.h"

#include <QVBoxLayout>

void SetBounds(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        // An unset OnClick makes the click do nothing.
        if (OnClick)
            DispatchEvent(OnClick);
    });
}

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TScrollBox::SetContent(QWidget* content) {
    // The size is kept across setWidget, so the content shows at its own size rather than the
    // box's.
    const QSize size = content->size();
    setWidget(content);
    content->resize(size);
    // A content that takes the focus is the stop for Tab; the box around it would be a stop
    // that shows nothing.
    if (content->focusPolicy() & Qt::TabFocus)
        setFocusPolicy(Qt::NoFocus);
}

TMenuItem::TMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            DispatchEvent(OnClick);
    });
}

TMenuItem* TPopupMenu::AddItem(const QString& caption) {
    // The menu is the item's QObject parent and so owns it.
    auto* item = new TMenuItem(caption, this);
    addAction(item);
    return item;
}

void AlignClient(QWidget* parent, QWidget* child) {
    // Zero margins and spacing let the child cover the whole client area.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}
