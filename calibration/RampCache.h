#pragma once
// Measured ramps kept between runs, one small file each in the user's cache folder, so that a
// font is measured once, not on every conversion. A file that is missing, unreadable or not a
// ramp is a miss; a cache that cannot be written is skipped silently, since the ramp is
// measured anyway.

#include "CharacterRamp.h"

#include <optional>
#include <string>

/// $XDG_CACHE_HOME/tessaro/ramps, or ~/.cache/tessaro/ramps.
std::string RampCacheFolder();

/// The name of a ramp's cache file: a digest of the font file (its path, size and time of
/// change, so that an updated font is measured afresh), the pixel size and the characters.
std::string RampCacheKey(const std::string& fontFile, int pixelSize, const std::string& characters);

std::optional<CharacterRamp> ReadCachedRamp(const std::string& folder, const std::string& key);
void WriteCachedRamp(const std::string& folder, const std::string& key, const CharacterRamp& ramp);
