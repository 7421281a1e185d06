#pragma once
// Ramps measured from a real font, as the calibration window makes them: the ink of each
// candidate character is measured in that font at that size, then each grey level takes the
// character whose ink is nearest its target.

#include "CharacterRamp.h"

#include <QFont>
#include <QString>
#include <string>

/// Every Windows-1252 character that draws a glyph: 0x20 to 0xFF less DEL, the five undefined
/// codes (no glyph, and controls on a terminal) and the soft hyphen (invisible on a page).
std::string WindowsCharacters();
/// The printable ASCII characters, 0x20 to 0x7E.
std::string AsciiCharacters();

struct TMeasuredRamp {
    CharacterRamp Ramp;
    QFont Font; // the font measured, in which the text is meant to be set
};

/// Measures `characters` (Windows-1252 bytes, each at most once) in the family at the pixel
/// size and selects the ramp, or takes it from the cache in `cacheFolder` when it was measured
/// before. Fails with "Unknown font family "NAME"" for a family that is not installed.
TMeasuredRamp MeasuredRamp(const QString& family, int pixelSize, const std::string& characters,
                           const std::string& cacheFolder);
