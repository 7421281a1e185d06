#include "Fonts.h"

#include <QFontMetricsF>
#include <cmath>

QFont DesignFont(const QString& family, int height) {
    QString actual = family;
    if (family.compare("Tahoma", Qt::CaseInsensitive) == 0)
        actual = "DejaVu Sans";
    else if (family.compare("Courier New", Qt::CaseInsensitive) == 0)
        actual = "Liberation Mono";
    QFont font(actual);
    font.setPixelSize(height < 0 ? -height : height);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

int DesignTextHeight(const QFont& font) {
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
}
