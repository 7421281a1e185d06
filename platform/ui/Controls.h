#pragma once
// The simple controls of the stored designs: buttons, scroll boxes and pop-up menus.

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <functional>

/// Places a control as the design does: left, top, width, height in client pixels.
void SetBounds(QWidget* control, int left, int top, int width, int height);

class TButton : public QPushButton {
public:
    explicit TButton(QWidget* parent);
    std::function<void()> OnClick;
};

/// A box with a single sunken border that shows one control at its own size from its
/// top-left corner, with scroll bars whenever that control is larger than the box.
class TScrollBox : public QScrollArea {
public:
    explicit TScrollBox(QWidget* parent);
    void SetContent(QWidget* content);
};

class TMenuItem : public QAction {
public:
    TMenuItem(const QString& caption, QObject* parent);
    std::function<void()> OnClick;
};

class TPopupMenu : public QMenu {
public:
    explicit TPopupMenu(QWidget* parent) : QMenu(parent) {}
    TMenuItem* AddItem(const QString& caption);
};

/// Makes `child` fill `parent`'s client area and follow its size.
void AlignClient(QWidget* parent, QWidget* child);
