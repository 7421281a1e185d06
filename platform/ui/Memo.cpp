#include "Memo.h"

#include "Controls.h"
#include "Cp1252.h"
#include "Fonts.h"
#include "QtText.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

// What the user types, pastes or drops, as the memo keeps it: Windows-1252 characters, each
// other character a question mark.
QString Keepable(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            kept += '?';
        } else {
            kept += c == '\n' || c == QChar::ParagraphSeparator || UnicodeToCp1252(c.unicode()) >= 0
                        ? c
                        : QChar('?');
        }
    }
    return kept;
}

// The final line break is no character of the document, so its removal is recorded in the
// document's undo history as an item of its own, undone together with the edit that removed it.
class FinalBreakRemoval : public QAbstractUndoItem {
public:
    explicit FinalBreakRemoval(bool& finalBreak) : FFinalBreak(finalBreak) {}
    void undo() override { FFinalBreak = true; }
    void redo() override { FFinalBreak = false; }

private:
    bool& FFinalBreak;
};

} // namespace

int TMemoLines::Count() const {
    const QTextDocument* document = FMemo.document();
    const int blocks = document->blockCount();
    // Without a final break, an empty last block is the place after a break the user typed,
    // not a line.
    const bool open = document->lastBlock().length() <= 1 && !FMemo.FFinalBreak;
    return open ? blocks - 1 : blocks;
}

std::string TMemoLines::Get(int index) const {
    if (index < 0 || index >= Count())
        IndexError(index);
    return ToCp1252(FMemo.document()->findBlockByNumber(index).text());
}

intptr_t TMemoLines::GetObject(int index) const {
    if (index < 0 || index >= Count())
        IndexError(index);
    return 0;
}

void TMemoLines::Clear() {
    FMemo.ReplaceAll(QString());
}

int TMemoLines::AddObject(const std::string& text, intptr_t) {
    const int index = Count();
    QTextCursor cursor(FMemo.document());
    cursor.movePosition(QTextCursor::End);
    QString added = FromCp1252(text);
    if (FMemo.FFinalBreak || FMemo.document()->lastBlock().length() > 1)
        added.prepend('\n');
    // Lines the program adds are no edit of the user's; like a replaced text they end the
    // undo history, which would otherwise grow with every line.
    FMemo.document()->setUndoRedoEnabled(false);
    cursor.insertText(added);
    FMemo.document()->setUndoRedoEnabled(true);
    FMemo.FFinalBreak = true;
    return index;
}

void TMemoLines::Assign(const TStrings& source) {
    QString text;
    for (int i = 0; i < source.Count(); ++i) {
        text += FromCp1252(source.Get(i));
        text += '\n';
    }
    FMemo.ReplaceAll(text);
}

void TMemoLines::SetText(const std::string& text) {
    FMemo.SetText(text);
}

TMemo::TMemo(QWidget* parent) : QTextEdit(parent), FLines(*this) {
    setFrameStyle(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(
        document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { FilterInput(position, removed, added); });
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, [this] { KeepOwnScrollAtZero(); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { FitText(); });
}

// Built from the blocks, not from toPlainText(), which turns a no-break space into a space.
std::string TMemo::Text() const {
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text += "\r\n";
        text += block.text();
    }
    if (FFinalBreak)
        text += "\r\n";
    return ToCp1252(text);
}

void TMemo::SetText(const std::string& text) {
    QString unified = FromCp1252(text);
    unified.replace("\r\n", "\n");
    unified.replace('\r', '\n');
    ReplaceAll(unified);
}

// The text comes from Windows-1252 strings, so it needs no filtering on the way in. It goes in
// as one insertion into the emptied document, whose one block already has the line pitch: every
// block the insertion makes takes that format, so the text is laid out once. Setting the pitch
// on the blocks afterwards would lay out all of a converted picture's text a second time, which
// costs as much as the first (a large picture's text page appears that much later).
void TMemo::ReplaceAll(QString text) {
    const bool finalBreak = text.endsWith('\n');
    if (finalBreak)
        text.chop(1);
    setUpdatesEnabled(false);
    FFiltering = true;
    QTextDocument* doc = document();
    // A new text starts a new undo history.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(LinePitchFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(text, QTextCharFormat());
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    FFinalBreak = finalBreak;
    FFiltering = false;
    // The caret at the start, as for any new text.
    setTextCursor(QTextCursor(doc));
    setUpdatesEnabled(true);
}

void TMemo::SetDesignFont(const QFont& font) {
    setFont(font);
    document()->setDefaultFont(font);
    FLinePitch = DesignTextHeight(font);
    ApplyLinePitch(0, document()->characterCount());
}

void TMemo::SetWordWrap(bool wrap) {
    setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// Qt gives no font a 14-pixel line pitch of its own; a fixed line height on every block does.
// New blocks take the format of the block they split from, so after the first text this is
// rarely needed; it changes only blocks without the pitch, since every change of format is a
// step of the undo history.
void TMemo::ApplyLinePitch(int from, int to) {
    bool missing = false;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QTextBlockFormat has = block.blockFormat();
        missing = missing || has.lineHeightType() != QTextBlockFormat::FixedHeight ||
                  has.lineHeight() != FLinePitch || has.topMargin() != 0 || has.bottomMargin() != 0;
    }
    if (!missing)
        return;
    const bool filtering = FFiltering;
    FFiltering = true;
    const QTextBlockFormat format = LinePitchFormat();
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(std::min(to, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    // One step: block by block, each change would lay the text out anew.
    cursor.beginEditBlock();
    cursor.mergeBlockFormat(format);
    cursor.endEditBlock();
    FFiltering = filtering;
}

QTextBlockFormat TMemo::LinePitchFormat() const {
    QTextBlockFormat format;
    format.setLineHeight(FLinePitch, QTextBlockFormat::FixedHeight);
    format.setTopMargin(0);
    format.setBottomMargin(0);
    return format;
}

// Whatever is typed, pasted or dropped becomes Windows-1252 as it enters, so that the text on
// screen is exactly what a save writes.
void TMemo::FilterInput(int position, int, int added) {
    if (FFiltering)
        return;
    // A text the user has emptied has no line left to end with a break.
    if (document()->isEmpty())
        FFinalBreak = false;
    if (added <= 0)
        return;
    FFiltering = true;
    QTextDocument* doc = document();
    int end = std::min(position + added, doc->characterCount() - 1);
    for (int pos = position; pos < end; ++pos) {
        const QChar c = doc->characterAt(pos);
        if (c == QChar::ParagraphSeparator)
            continue;
        const bool pair = c.isHighSurrogate();
        if (!pair && UnicodeToCp1252(c.unicode()) >= 0)
            continue;
        QTextCursor cursor(doc);
        cursor.setPosition(pos);
        cursor.setPosition(pos + (pair ? 2 : 1), QTextCursor::KeepAnchor);
        cursor.insertText("?");
        if (pair)
            --end;
    }
    FFiltering = false;
    ApplyLinePitch(position, end + 1);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    if (PopupMenu == nullptr) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    setFocus(Qt::PopupFocusReason);
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The top-left corner, or the nearest point to it that is on screen when the memo
        // is scrolled partly out of its box.
        const QRect visible = VisibleRect();
        at = visible.isEmpty() ? QPoint(0, 0) : visible.topLeft();
    }
    PopupMenu->popup(mapToGlobal(at));
    event->accept();
}

// The part of the memo that its parents leave visible, in its own coordinates.
QRect TMemo::VisibleRect() const {
    QRect visible = rect();
    for (const QWidget* widget = this; !widget->isWindow() && widget->parentWidget() != nullptr;
         widget = widget->parentWidget()) {
        const QWidget* parent = widget->parentWidget();
        visible &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return visible;
}

QScrollArea* TMemo::ScrollBox() const {
    QWidget* viewport = parentWidget();
    auto* box =
        viewport != nullptr ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    return box != nullptr && box->widget() == this ? box : nullptr;
}

// Qt gives the memo a scroll range whenever its text is larger than the memo (a long typed
// line, lines added at the end). In a box that range would shift the text off the cells it
// covers, so it stays empty.
void TMemo::KeepOwnScrollAtZero() {
    if (ScrollBox() == nullptr)
        return;
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        if (bar->minimum() != 0 || bar->maximum() != 0)
            bar->setRange(0, 0);
}

void TMemo::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        KeepOwnScrollAtZero();
}

void TMemo::wheelEvent(QWheelEvent* event) {
    if (ScrollBox() != nullptr) {
        event->ignore(); // it goes on to the box, as it does over a picture
        return;
    }
    QTextEdit::wheelEvent(event);
}

// Scrolls the box by the least amount that shows the caret's whole line cell.
void TMemo::ShowCaret() {
    QScrollArea* box = ScrollBox();
    if (box == nullptr)
        return;
    QRect caret = cursorRect().translated(viewport()->pos());
    caret.setTop(caret.top() / FLinePitch * FLinePitch);
    caret.setHeight(FLinePitch);
    const auto show = [](QScrollBar* bar, int from, int to, int visible) {
        if (to - bar->value() > visible)
            bar->setValue(to - visible);
        if (from < bar->value())
            bar->setValue(from);
    };
    show(box->horizontalScrollBar(), caret.left(), caret.right() + 1, box->viewport()->width());
    show(box->verticalScrollBar(), caret.top(), caret.bottom() + 1, box->viewport()->height());
}

// Runs an input; when it moved the caret or changed the text, the box brings the caret into
// view.
template <class Input> void TMemo::FollowCaret(const Input& input) {
    const QTextCursor before = textCursor();
    const int revision = document()->revision();
    input();
    const QTextCursor after = textCursor();
    if (after.position() != before.position() || after.anchor() != before.anchor() ||
        document()->revision() != revision)
        ShowCaret();
}

// Runs an edit of the user's. The final line break stands after the last character, so a
// selection that reaches the end of the text holds it too: replacing or deleting that
// selection removes it, as does emptying the text. Such an edit and the removal are one step
// of the undo history.
template <class Input> void TMemo::Edit(const Input& input) {
    const QTextCursor before = textCursor();
    const bool toEnd =
        before.hasSelection() && before.selectionEnd() == document()->characterCount() - 1;
    if (!FFinalBreak || !(toEnd || document()->blockCount() == 1)) {
        FollowCaret(input);
        return;
    }
    QTextCursor step(document());
    step.beginEditBlock();
    // The document tells of the changes only when the step ends; its history grows at once.
    const int steps = document()->availableUndoSteps();
    FollowCaret(input);
    // A paste runs as a key inside a key: the inner edit may have taken the break already.
    if (FFinalBreak && document()->availableUndoSteps() != steps &&
        (toEnd || document()->isEmpty())) {
        FFinalBreak = false;
        document()->appendUndoItem(new FinalBreakRemoval(FFinalBreak));
    }
    step.endEditBlock();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 is the menu key of keyboards without one.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), mapToGlobal(QPoint()),
                               event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        FollowCaret([&] { QTextEdit::keyPressEvent(event); });
        return;
    }
    const QString kept = Keepable(event->text());
    if (kept == event->text()) {
        Edit([&] { QTextEdit::keyPressEvent(event); });
        return;
    }
    QKeyEvent keptEvent(event->type(), event->key(), event->modifiers(), kept,
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
    Edit([&] { QTextEdit::keyPressEvent(&keptEvent); });
    event->setAccepted(keptEvent.isAccepted());
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    const QString kept = Keepable(event->commitString());
    if (kept == event->commitString()) {
        Edit([&] { QTextEdit::inputMethodEvent(event); });
        return;
    }
    QInputMethodEvent keptEvent(event->preeditString(), event->attributes());
    keptEvent.setCommitString(kept, event->replacementStart(), event->replacementLength());
    Edit([&] { QTextEdit::inputMethodEvent(&keptEvent); });
    event->setAccepted(keptEvent.isAccepted());
}

// Pasted and dropped text enters as plain Windows-1252 text, in the format of the line it
// goes into.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QString text = source->text();
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    const QString kept = Keepable(text);
    Edit([&] { textCursor().insertText(kept); });
}

// The memo is at least the size it was given (the picture's, so that the text lies over its
// cells) and grows with its text past it, so that everything typed stays in view.
void TMemo::FitText() {
    // A hidden memo gets its resize events when it is shown; every size it takes until then
    // is a given one.
    if (!isVisible() || ScrollBox() == nullptr)
        return;
    const QSizeF text = document()->documentLayout()->documentSize();
    // The width its lines take: the document's own width is never less than the memo's, so a
    // memo fitted to a longer text before would keep that text's width.
    const int width = static_cast<int>(std::ceil(document()->idealWidth()));
    // Past the given width, room for the caret after the longest line too.
    const QSize fitted(width > FGivenSize.width() ? width + cursorWidth() : FGivenSize.width(),
                       std::max(FGivenSize.height(), static_cast<int>(std::ceil(text.height()))));
    if (fitted == size())
        return;
    // Qt may deliver the resize event of a size set inside a resize event only after it
    // returns; marking the size as fitted tells it from a given one whenever it comes.
    FFitted = fitted;
    resize(fitted);
}

void TMemo::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    FitText();
}

void TMemo::resizeEvent(QResizeEvent* event) {
    const bool fitted = event->size() == FFitted;
    FFitted = QSize();
    if (!fitted) {
        FGivenSize = event->size();
        FitText();
    }
    QTextEdit::resizeEvent(event);
}

// A selection drag moves the caret with the pointer; while the pointer is held outside the
// box's visible part, the box keeps scrolling towards it.
void TMemo::mouseMoveEvent(QMouseEvent* event) {
    FollowCaret([&] { QTextEdit::mouseMoveEvent(event); });
    QScrollArea* box = ScrollBox();
    if (box == nullptr || !(event->buttons() & Qt::LeftButton))
        return;
    FDragPoint = event->globalPosition().toPoint();
    const QWidget* shown = box->viewport();
    if (shown->rect().contains(shown->mapFromGlobal(FDragPoint)))
        FDragScroll.stop();
    else if (!FDragScroll.isActive())
        FDragScroll.start(100, this);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    FDragScroll.stop();
    QTextEdit::mouseReleaseEvent(event);
}

void TMemo::timerEvent(QTimerEvent* event) {
    if (event->timerId() != FDragScroll.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        FDragScroll.stop();
        return;
    }
    // The pointer has not moved since the last move event, but the text under it has.
    QMouseEvent move(QEvent::MouseMove, viewport()->mapFromGlobal(FDragPoint), FDragPoint,
                     Qt::NoButton, Qt::LeftButton, QGuiApplication::keyboardModifiers());
    mouseMoveEvent(&move);
}
