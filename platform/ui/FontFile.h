#pragma once
// Which installed font file draws a font, and whether a family the user named exists at all.

#include <QFont>
#include <QString>
#include <string>

struct FontFace {
    QString Family; // the installed family that draws the font
    std::string File;
};

/// The face that draws `font`, made from the family the user asked for. Fails with "Unknown
/// font family "NAME"" when that family is not installed and fontconfig has no stand-in for
/// it of its own (a metric twin such as Liberation Mono for Courier New, or a generic name
/// such as monospace), only the fallback it gives to every name.
FontFace ResolveFontFace(const QFont& font, const QString& requested);
