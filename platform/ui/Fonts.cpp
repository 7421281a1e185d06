/*
 * Turns a design's family and signed height into a fully hinted pixel-size QFont, and measures
 * text height as ascent plus descent, each rounded up.
 */
#include "Fonts.h"

#include "FontMatch.h"

#include <QFontMetricsF>
#include <cmath>

QFont DesignFont(const QString& family, int height) {
    QFont font(QString::fromStdString(InstalledFamilyFor(family.toStdString())));
    // Either sign gives a positive size: -11 and 11 both become 11 pixels.
    font.setPixelSize(height < 0 ? -height : height);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

int DesignTextHeight(const QFont& font) {
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
}
