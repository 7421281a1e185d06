/*
 * Resolves a family name to the installed face fontconfig picks, and maps two Windows names to
 * installed families. MatchFontFamily substitutes into a pattern, matches it, and copies the
 * family and file out before freeing the match.
 */
#include "FontMatch.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

FontMatch MatchFontFamily(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Substitution must come before matching, so that configured aliases and default properties
    // shape the result.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FontMatch match;
    if (font == nullptr)
        return match;
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &value) == FcResultMatch)
        match.Family = reinterpret_cast<const char*>(value);
    if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
        match.File = reinterpret_cast<const char*>(value);
    // `value` points into `font`'s storage, so both strings are copied before it is freed.
    FcPatternDestroy(font);
    return match;
}

std::string InstalledFamilyFor(const std::string& family) {
    if (::strcasecmp(family.c_str(), "Tahoma") == 0)
        return "DejaVu Sans";
    if (::strcasecmp(family.c_str(), "Courier New") == 0)
        return "Liberation Mono";
    return family;
}
