#pragma once
// Choosing a ramp from a measurement list: for each grey level, the character whose ink count
// comes nearest a target that falls in equal steps from 5,100 samples at black to 0 at white.

#include "CharacterRamp.h"
#include "GlyphCoverage.h"

#include <functional>
#include <vector>

constexpr int RampLevels = 256;

/// The ink count wanted for a level: (255 - level) * 20.
int LevelTarget(int level);

/// The entry for a level over `entries` counts in ascending order: the first count at or above
/// the target, or the one just below it when that is at least as near (so at equal distance
/// the lower count wins); an exact match is taken at once, and when every count lies below the
/// target the last entry competes with the one before it. `count(i)` reads entry i; it is also
/// asked for entry -1 when the first entry lies above the target, and decides what a missing
/// neighbour does: the calibration window's list fails there with its index error. With
/// `black` at 0 or more the targets fall in equal steps from `black` instead of from 5,100.
int SelectEntry(int level, int entries, const std::function<int(int)>& count, int black = -1);

/// The ramp that the selection gives over a measurement list sorted by count. A list whose
/// smallest count lies above a level's target gives that level its first entry. `toDensest`:
/// black's target is the densest character's count, so that a set of shades (block elements:
/// a full block inks every sample) spans black to white.
CharacterRamp SelectRamp(const std::vector<Measurement>& measurements, bool toDensest = false);
