#pragma once
// An editable text control whose lines are Windows-1252 strings. Set in Courier New at -11 it
// lays its characters on an exact 7 x 14 pixel grid from its top-left corner: no frame, no
// margin, and a fixed line pitch of the font's text height.

#include "Strings.h"

#include <QTextEdit>
#include <functional>
#include <memory>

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

class TMemo : public QTextEdit {
public:
    explicit TMemo(QWidget* parent);

    TStrings& Lines() { return FLines; }

    /// The whole text as Windows-1252 bytes, lines ending in CR LF.
    std::string Text() const;
    /// Replaces the whole text (line breaks CR LF, LF or CR) in one operation.
    void SetText(const std::string& text);

    /// Sets the font and makes the line pitch its text height.
    void SetDesignFont(const QFont& font);
    void SetWordWrap(bool wrap);

    /// Opens on a right click at the pointer, and on the menu key at the top-left corner, in
    /// place of the standard menu; the memo takes the focus first.
    TPopupMenu* PopupMenu = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TMemoLines;
    void ReplaceAll(const QString& text);
    void ApplyLinePitch(int from, int to);
    void FilterInput(int position, int removed, int added);

    TMemoLines FLines;
    int FLinePitch = 14;
    bool FFiltering = false;
};
