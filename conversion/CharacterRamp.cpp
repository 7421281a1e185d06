/*
 * Builds ramp objects: a copy of CharRamp, and a reversed copy so that level L takes the character
 * of level 255 - L.
 */
#include "CharacterRamp.h"

#include "BitmapToText.h"

#include <algorithm>
#include <iterator>

CharacterRamp CourierRamp() {
    CharacterRamp ramp{};
    std::copy(std::begin(CharRamp), std::end(CharRamp), ramp.begin());
    return ramp;
}

CharacterRamp Inverted(const CharacterRamp& ramp) {
    CharacterRamp inverted{};
    std::reverse_copy(ramp.begin(), ramp.end(), inverted.begin());
    return inverted;
}
