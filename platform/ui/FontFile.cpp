#include "FontFile.h"

#include "ErrorMessages.h"
#include "Exception.h"
#include "FontMatch.h"
#include "SysUtils.h"

#include <QFontDatabase>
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

// What a user who named a family that is not there can choose from: the text art needs a font
// of one advance, so only those, and no more than a line holds.
std::string FixedPitchFamilies() {
    constexpr int Most = 8;
    QStringList fixed;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && !family.startsWith('.'))
            fixed.append(family);
    if (fixed.isEmpty())
        return "none";
    const qsizetype shown = std::min<qsizetype>(fixed.size(), Most);
    QString list = QStringList(fixed.mid(0, shown)).join(", ");
    if (fixed.size() > shown)
        list += QString(" and %1 more").arg(fixed.size() - shown);
    return list.toStdString();
}

} // namespace

FontFace ResolveFontFace(const QFont& font, const QString& requested) {
    const QString drawnWith = QFontInfo(font).family();
    // The design's Windows families are mapped to their twins before Qt sees them.
    const bool mapped = !Same(font.family(), requested);
    if (!mapped && !Known(requested, drawnWith))
        throw Exception(Format(UnknownFontFamilyFormat, requested.toStdString().c_str(),
                               FixedPitchFamilies().c_str()));
    return {drawnWith, MatchFamily(drawnWith).File};
}
