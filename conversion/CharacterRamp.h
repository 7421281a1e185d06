#pragma once
// Character ramps: a table of 256 characters, one for each grey level of a cell (0 black ..
// 255 white). The window program always uses CharRamp; the command line can pick another ramp
// and can turn any ramp round for light text on a dark background.

#include "TextGrid.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t RampSize = 256;
using CharacterRamp = std::array<uint8_t, RampSize>;

/// Grey level (0 black .. 255 white) to a Windows-1252 character.
extern const uint8_t CharRamp[RampSize];

/// The grey level of a cell whose greys sum to `sum`: its mean grey, its fraction dropped.
inline uint32_t CellLevel(uint32_t sum) {
    return (sum / CellWidth) / CellHeight;
}

/// The character of a cell whose greys sum to `sum`, looked up in a 256-entry ramp.
inline uint8_t CellCharacter(uint32_t sum, const uint8_t* ramp = CharRamp) {
    return ramp[CellLevel(sum)];
}

/// CharRamp as a ramp object: the characters Courier New was tuned with.
CharacterRamp CourierRamp();

/// The ramp for light text on a dark background: level L takes the character of level 255 - L,
/// so white cells get the densest character and black ones the emptiest.
CharacterRamp Inverted(const CharacterRamp& ramp);
