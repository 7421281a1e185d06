#pragma once
// Character ramps: a table of 256 characters, one for each grey level of a cell (0 black ..
// 255 white). The window program always uses CharRamp; the command line can pick another ramp
// and can turn any ramp round for light text on a dark background.

#include <array>
#include <cstdint>

using CharacterRamp = std::array<uint8_t, 256>;

/// CharRamp as a ramp object: the characters Courier New was tuned with.
CharacterRamp CourierRamp();

/// The ramp for light text on a dark background: level L takes the character of level 255 - L,
/// so white cells get the densest character and black ones the emptiest.
CharacterRamp Inverted(const CharacterRamp& ramp);
