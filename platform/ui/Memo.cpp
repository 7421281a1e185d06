#include "Memo.h"

#include "Controls.h"
#include "Cp1252.h"
#include "Fonts.h"
#include "QtText.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

int TMemoLines::Count() const {
    const QTextDocument* document = FMemo.document();
    const int blocks = document->blockCount();
    return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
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
    QString added = FromCp1252(text) + '\n';
    if (FMemo.document()->lastBlock().length() > 1)
        added.prepend('\n');
    // Lines the program adds are no edit of the user's; like a replaced text they end the
    // undo history, which would otherwise grow with every line.
    FMemo.document()->setUndoRedoEnabled(false);
    cursor.insertText(added);
    FMemo.document()->setUndoRedoEnabled(true);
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
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(
        document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { FilterInput(position, removed, added); });
}

std::string TMemo::Text() const {
    QString text = toPlainText();
    text.replace('\n', "\r\n");
    return ToCp1252(text);
}

void TMemo::SetText(const std::string& text) {
    QString unified = FromCp1252(text);
    unified.replace("\r\n", "\n");
    unified.replace('\r', '\n');
    ReplaceAll(unified);
}

// The text comes from Windows-1252 strings, so it needs no filtering on the way in.
void TMemo::ReplaceAll(const QString& text) {
    setUpdatesEnabled(false);
    FFiltering = true;
    setPlainText(text);
    FFiltering = false;
    ApplyLinePitch(0, document()->characterCount());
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
void TMemo::ApplyLinePitch(int from, int to) {
    const bool filtering = FFiltering;
    FFiltering = true;
    QTextBlockFormat format;
    format.setLineHeight(FLinePitch, QTextBlockFormat::FixedHeight);
    format.setTopMargin(0);
    format.setBottomMargin(0);
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(std::min(to, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    cursor.mergeBlockFormat(format);
    FFiltering = filtering;
}

// Whatever is typed, pasted or dropped becomes Windows-1252 as it enters, so that the text on
// screen is exactly what a save writes.
void TMemo::FilterInput(int position, int, int added) {
    if (FFiltering || added <= 0)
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
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? QPoint(0, 0) : event->pos();
    PopupMenu->popup(mapToGlobal(at));
    event->accept();
}
