#pragma once
// Fonts as a stored design names them: a family and a height, negative for a character height
// in pixels at 96 pixels per inch.

#include <QFont>
#include <QString>

/// The design's families are Windows fonts; here "Tahoma" becomes DejaVu Sans and "Courier New"
/// Liberation Mono, which has the same metrics. Hinting is full, so that an 11-pixel Courier
/// advances exactly 7 pixels a character.
QFont DesignFont(const QString& family, int height);

/// A font's text height as the design measures it: the ascent and the descent, each rounded
/// up. 14 for Courier New at -11.
int DesignTextHeight(const QFont& font);
