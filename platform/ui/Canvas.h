#pragma once
// Drawing on an image: filling rectangles, text on an opaque background, text metrics and
// reading pixels back.

#include "Cp1252.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <functional>
#include <string>

class TCanvas {
public:
    /// The image must outlive the canvas; the canvas draws into it directly.
    explicit TCanvas(QImage* surface) : FSurface(surface) {}

    QColor BrushColor = Qt::white;
    /// With a solid brush text is drawn on a background of the brush colour.
    bool BrushSolid = true;
    QFont Font;
    QColor FontColor = Qt::black;
    /// What the bytes of text stand for, when not Windows-1252's characters; must outlive the
    /// drawing.
    const CharacterCodes* Characters = nullptr;

    /// Fills left..right-1 x top..bottom-1 with the brush.
    void FillRect(int left, int top, int right, int bottom);
    /// Draws Windows-1252 text (or text of Characters) in the font's own glyphs (never another
    /// font's), with its cell's top-left corner at (x, y).
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    /// The colour at a point as 0xRRGGBB, or 0xFFFFFFFF outside the surface.
    uint32_t Pixel(int x, int y) const;

    /// Runs after every drawing, so that a window showing the surface can repaint.
    std::function<void()> OnChange;

private:
    QImage* FSurface;
};
