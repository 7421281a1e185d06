#pragma once
// The fonts text art is made in: ramps measured from a real font, as the calibration window
// makes them (the ink of each candidate character is measured in that font at that size,
// then each grey level takes the character whose ink is nearest its target), and the ink of
// each character in its cell, for pictures of the text and for shape matching.

#include "CandidateSets.h"
#include "Cp1252.h"
#include "FontRecord.h"

#include <QFont>
#include <string>

/// The font a request's art is set in: the design's mapping and full hinting, as the
/// calibration window sets its font.
QFont ArtFont(const FontRequest& request);

/// The record of the request: read from `cacheFolder` when it was made with this Qt and the
/// font file the family stands for now, unchanged; else made (the ramp measured from the
/// request's characters, or the built-in ramp when there are none, and each of the ramp's
/// characters and the request's drawn) and kept there. Fails with UnknownFontFamilyFormat for
/// a family that is not installed, and names a character beyond Windows-1252 that the font
/// lacks.
FontRecord ArtFontRecord(const FontRequest& request, const std::string& cacheFolder);

/// `code` (Windows-1252, or the character `codes` puts there) drawn black on white in `font` at the
/// top left of its own cell.
GlyphInk DrawGlyph(const QFont& font, uint8_t code, const CharacterCodes* codes = nullptr);
