#include "Canvas.h"

#include "Fonts.h"
#include "QtText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// A canvas draws every byte as the font's glyph for it. Qt's text layout hides the soft hyphen
// (no ink, no advance), which would leave it unmeasurable; draw it as the hyphen it looks like.
QString Drawable(const std::string& text, const CharacterCodes* characters) {
    QString drawable;
    if (characters == nullptr) {
        drawable = FromCp1252(text);
    } else {
        for (const char byte : text) {
            const char32_t character = (*characters)[static_cast<uint8_t>(byte)];
            drawable += QString::fromUcs4(&character, 1);
        }
    }
    drawable.replace(QChar(0x00AD), QChar('-'));
    return drawable;
}

// A character is drawn and measured as the font itself draws it, its missing-glyph shape
// included: with Qt's font merging, a byte the font lacks would take the glyph of whatever
// other font is installed, and the measurements would change from machine to machine.
QFont OwnGlyphsOnly(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}

} // namespace

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top)
        return;
    {
        QPainter painter(FSurface);
        painter.fillRect(QRect(left, top, right - left, bottom - top), BrushColor);
    }
    if (OnChange)
        OnChange();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    {
        QPainter painter(FSurface);
        if (BrushSolid)
            painter.fillRect(QRect(x, y, TextWidth(text), TextHeight(text)), BrushColor);
        const QFont font = OwnGlyphsOnly(Font);
        painter.setFont(font);
        painter.setPen(FontColor);
        const QFontMetricsF metrics(font);
        painter.drawText(QPointF(x, y + std::ceil(metrics.ascent())), Drawable(text, Characters));
    }
    if (OnChange)
        OnChange();
}

int TCanvas::TextWidth(const std::string& text) const {
    return static_cast<int>(std::lround(
        QFontMetricsF(OwnGlyphsOnly(Font)).horizontalAdvance(Drawable(text, Characters))));
}

int TCanvas::TextHeight(const std::string&) const {
    return DesignTextHeight(Font);
}

uint32_t TCanvas::Pixel(int x, int y) const {
    if (!FSurface->valid(x, y))
        return 0xFFFFFFFF;
    return FSurface->pixel(x, y) & 0xFFFFFF;
}
