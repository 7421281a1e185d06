/*
 * Builds both lookups for a 256-byte character table. Characters below 256 are found through a
 * direct array and the others by binary search over a sorted vector. It also notes whether every
 * byte maps as Windows-1252 does.
 */
#include "Cell.h"

#include <algorithm>

CellCodes::CellCodes(const CharacterCodes& codes) : FCodes(codes) {
    // -1 marks a character that no byte stands for.
    FLow.fill(-1);
    // A character given twice is its lowest byte's.
    for (size_t byte = 0; byte < codes.size(); ++byte) {
        const char32_t character = codes[byte];
        // Stays true only if every byte matches.
        FWindows1252 = FWindows1252 && character == Cp1252ToUnicode(static_cast<uint8_t>(byte));
        if (character >= FLow.size())
            FHigh.emplace_back(character, static_cast<uint8_t>(byte));
        else if (FLow[character] < 0)
            FLow[character] = static_cast<int16_t>(byte);
    }
    // A stable sort keeps equal characters in byte order, so lower_bound finds the lowest byte.
    std::stable_sort(FHigh.begin(), FHigh.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

const CellCodes& CellCodes::Windows1252() {
    // A function-local static, built once on first use.
    static const CellCodes codes = [] {
        CharacterCodes windows{};
        for (size_t byte = 0; byte < windows.size(); ++byte)
            windows[byte] = Cp1252ToUnicode(static_cast<uint8_t>(byte));
        return CellCodes(windows);
    }();
    return codes;
}

int CellCodes::HighByte(char32_t character) const {
    const auto found =
        std::lower_bound(FHigh.begin(), FHigh.end(), character,
                         [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
    // Returns -1 when the character is absent.
    return found != FHigh.end() && found->first == character ? found->second : -1;
}
