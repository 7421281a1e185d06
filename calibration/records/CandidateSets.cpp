/*
 * Builds the candidate strings a measured ramp picks from, each byte once and ascending, because
 * each loop walks the codes upward.
 */
#include "CandidateSets.h"

std::string WindowsCharacters() {
    std::string characters;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D && c != 0xAD)
            characters += static_cast<char>(c);
    return characters;
}

std::string AsciiCharacters() {
    std::string characters;
    for (int c = 0x20; c <= 0x7E; ++c)
        characters += static_cast<char>(c);
    return characters;
}
