#pragma once
// An editable text control whose lines are Windows-1252 strings. Set in Courier New at -11 it
// lays its characters on an exact 7 x 14 pixel grid from its top-left corner: no frame, no
// margin, and a fixed line pitch of the font's text height.

#include "Strings.h"

#include <QBasicTimer>
#include <QTextBlockFormat>
#include <QTextEdit>
#include <functional>
#include <memory>

class QScrollArea;
class TPopupMenu;
class TMemo;

/// The memo's lines seen as a string list. A line break at the very end of the text does not
/// start another line. Object slots are not kept.
class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo& memo) : FMemo(memo) {}
    int Count() const override;
    std::string Get(int index) const override;
    intptr_t GetObject(int index) const override;
    void Clear() override;
    int AddObject(const std::string& text, intptr_t object) override;
    /// Replaces the whole text in one operation, with one repaint.
    void Assign(const TStrings& source) override;
    void SetText(const std::string& text) override;

private:
    TMemo& FMemo;
};

/// Tab moves the focus; the memo takes no tab characters. A memo that is the content of a
/// scroll box never scrolls itself: the wheel goes to the box, and the box follows the caret
/// as keys and selection drags move it, so the text stays where the box puts it. There it is
/// never smaller than the size it is given, and grows past it with its text. Every new text
/// starts a new undo history.
class TMemo : public QTextEdit {
public:
    explicit TMemo(QWidget* parent);

    TStrings& Lines() { return FLines; }

    /// The whole text as Windows-1252 bytes, lines ending in CR LF: exactly the characters
    /// shown.
    std::string Text() const;
    /// Replaces the whole text (line breaks CR LF, LF or CR) in one operation.
    void SetText(const std::string& text);

    /// Sets the font and makes the line pitch its text height.
    void SetDesignFont(const QFont& font);
    void SetWordWrap(bool wrap);

    /// Opens on a right click at the pointer, and on the menu key at the top-left corner of
    /// the memo's visible part, in place of the standard menu; the memo takes the focus first.
    TPopupMenu* PopupMenu = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TMemoLines;
    void ReplaceAll(QString text);
    void ApplyLinePitch(int from, int to);
    QTextBlockFormat LinePitchFormat() const;
    void FilterInput(int position, int removed, int added);

    QRect VisibleRect() const;
    QScrollArea* ScrollBox() const;
    void KeepOwnScrollAtZero();
    void ShowCaret();
    template <class Input> void FollowCaret(const Input& input);
    template <class Input> void Edit(const Input& input);
    void FitText();

    TMemoLines FLines;
    int FLinePitch = 14;
    bool FFiltering = false;
    // The text's last line ends in a line break. The document holds only the lines, so that
    // the memo shows no empty line after the last one.
    bool FFinalBreak = false;
    QSize FGivenSize;
    QSize FFitted; // the size FitText set, until its resize event comes
    QBasicTimer FDragScroll;
    QPoint FDragPoint; // where the pointer was at the last move of a selection drag
};
