#include "FontFile.h"

#include "Exception.h"

#include <QFontInfo>
#include <QStringList>
#include <fontconfig/fontconfig.h>

namespace {

struct Match {
    QString Family;
    std::string File;
};

// What fontconfig draws a family with; an empty family gives its fallback for any name.
Match MatchFamily(const QString& family) {
    FcPattern* pattern = FcPatternCreate();
    if (!family.isEmpty()) {
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    Match match;
    if (font == nullptr)
        return match;
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &value) == FcResultMatch)
        match.Family = QString::fromUtf8(reinterpret_cast<const char*>(value));
    if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
        match.File = reinterpret_cast<const char*>(value);
    FcPatternDestroy(font);
    return match;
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

TFontFace ResolveFontFace(const QFont& font, const QString& requested) {
    const QString drawnWith = QFontInfo(font).family();
    // The design's Windows families are mapped to their twins before Qt sees them.
    const bool mapped = !Same(font.family(), requested);
    if (!mapped && !Known(requested, drawnWith))
        throw Exception("Unknown font family \"" + requested.toStdString() + "\"");
    return {drawnWith, MatchFamily(drawnWith).File};
}
