#include "FontFile.h"

#include "Exception.h"
#include "FontMatch.h"

#include <QFontInfo>
#include <QStringList>

namespace {

struct Match {
    QString Family;
    std::string File;
};

Match MatchFamily(const QString& family) {
    const FontMatch match = MatchFontFamily(family.toStdString());
    return {QString::fromStdString(match.Family), match.File};
}

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Known(const QString& requested, const QString& drawnWith) {
    static const QStringList generic = {"serif", "sans-serif", "sans", "monospace", "mono"};
    if (Same(requested, drawnWith) || generic.contains(requested, Qt::CaseInsensitive))
        return true;
    const Match substitute = MatchFamily(requested);
    return Same(substitute.Family, drawnWith) && !Same(substitute.Family, MatchFamily({}).Family);
}

} // namespace

FontFace ResolveFontFace(const QFont& font, const QString& requested) {
    const QString drawnWith = QFontInfo(font).family();
    // The design's Windows families are mapped to their twins before Qt sees them.
    const bool mapped = !Same(font.family(), requested);
    if (!mapped && !Known(requested, drawnWith))
        throw Exception("Unknown font family \"" + requested.toStdString() + "\"");
    return {drawnWith, MatchFamily(drawnWith).File};
}
