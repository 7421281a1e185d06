/*
 * Builds the candidate character sets and turns a family and pixel size into a ramp. The cache is
 * read first, and the font is measured only on a miss, with the new ramp written back under the
 * same key.
 */
#include "MeasuredRamp.h"

#include "FontFile.h"
#include "Fonts.h"
#include "GlyphCoverage.h"
#include "RampCache.h"
#include "RampSelection.h"

std::string WindowsCharacters() {
    std::string characters;
    // 0x20 to 0xFF is 224 codes, and leaving out these seven gives 217 characters.
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D && c != 0xAD)
            characters += static_cast<char>(c);
    return characters;
}

std::string AsciiCharacters() {
    std::string characters;
    for (int c = 0x20; c <= 0x7E; ++c)
        characters += static_cast<char>(c);
    return characters;
}

TMeasuredRamp MeasuredRamp(const QString& family, int pixelSize, const std::string& characters,
                           const std::string& cacheFolder) {
    // The calibration window's font: the design's mapping and full hinting.
    const QFont font = DesignFont(family, -pixelSize);
    const TFontFace face = ResolveFontFace(font, family);
    // The characters are part of the key, so different candidate sets over one font keep separate
    // cache files.
    const std::string key = RampCacheKey(face.File, pixelSize, characters);
    if (const auto cached = ReadCachedRamp(cacheFolder, key))
        return {*cached, font};
    const CharacterRamp ramp = SelectRamp(MeasureCharacters(font, characters));
    WriteCachedRamp(cacheFolder, key, ramp);
    return {ramp, font};
}
