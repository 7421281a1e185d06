#include "RampSelection.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr int TargetStep = 20;

} // namespace

int LevelTarget(int level) {
    return (RampLevels - 1 - level) * TargetStep;
}

int SelectEntry(int level, int entries, const std::function<int(int)>& count, int black) {
    const int target = black < 0
                           ? LevelTarget(level)
                           : static_cast<int>((RampLevels - 1 - level) *
                                              static_cast<long long>(black) / (RampLevels - 1));
    int n = 0;
    while (n < entries && count(n) < target)
        ++n;
    if (n == entries)
        --n;
    // In a wider type: a list may give any count an int holds, as far from a target as can be.
    auto distance = [&](int index) {
        return std::llabs(static_cast<long long>(count(index)) - target);
    };
    if (count(n) != target && distance(n) >= distance(n - 1))
        --n;
    return n;
}

CharacterRamp SelectRamp(const std::vector<Measurement>& measurements, bool toDensest) {
    CharacterRamp ramp{};
    const int entries = static_cast<int>(measurements.size());
    // A neighbour below the first entry is farther from every target than any count.
    auto count = [&](int index) {
        return index < 0 ? std::numeric_limits<int>::max() / 2
                         : measurements[static_cast<size_t>(index)].Count;
    };
    const int black = toDensest && entries > 0 ? count(entries - 1) : -1;
    for (int level = 0; level < RampLevels && entries > 0; ++level)
        ramp[static_cast<size_t>(level)] =
            measurements[static_cast<size_t>(SelectEntry(level, entries, count, black))].Character;
    return ramp;
}
