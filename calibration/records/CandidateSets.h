#pragma once
// The characters a measured ramp chooses from, as Windows-1252 bytes, each once, ascending.

#include <string>

/// Every Windows-1252 character that draws a glyph: 0x20 to 0xFF less DEL, the five undefined
/// codes (no glyph, and controls on a terminal) and the soft hyphen (invisible on a page).
std::string WindowsCharacters();
/// The printable ASCII characters, 0x20 to 0x7E.
std::string AsciiCharacters();
