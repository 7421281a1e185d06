#include "Cell.h"

#include <gtest/gtest.h>

TEST(CellCodes, EveryWindows1252ByteComesBackFromItsCharacter) {
    const CellCodes& codes = CellCodes::Windows1252();
    EXPECT_TRUE(codes.AllWindows1252());
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(codes.Byte(codes.Character(static_cast<uint8_t>(byte))), byte) << byte;
    EXPECT_EQ(codes.Character(0x80), U'\u20AC');
    EXPECT_EQ(codes.Byte(U'\u20AC'), 0x80);
    EXPECT_EQ(codes.Byte(0x80), -1); // a C1 control Windows-1252 puts a character in place of
    EXPECT_EQ(codes.Byte(U'\u2588'), -1);
}

TEST(CellCodes, CharactersPutInPlaceOfBytesAreFoundBothWays) {
    CharacterCodes placed = CellCodes::Windows1252().Codes();
    placed[0x81] = U'\u2588';     // a block in an undefined byte
    placed[0xA4] = U'\u2591';     // a shade in place of the currency sign
    placed[0xB0] = U'\U0001FB00'; // a sextant, beyond the basic plane
    const CellCodes codes(placed);
    EXPECT_FALSE(codes.AllWindows1252());
    const std::pair<char32_t, int> cases[] = {
        {U'\u2588', 0x81}, {U'\u2591', 0xA4}, {U'\U0001FB00', 0xB0}, {U'\u00A4', -1},
        {U'\u00B0', -1},   {U'A', 'A'},       {U'\u20AC', 0x80},     {U'\u2592', -1},
    };
    for (const auto& [character, byte] : cases)
        EXPECT_EQ(codes.Byte(character), byte) << static_cast<uint32_t>(character);
}

TEST(CellCodes, ACharacterGivenTwiceIsItsLowestBytes) {
    CharacterCodes twice = CellCodes::Windows1252().Codes();
    twice[0x90] = U'\u2588';
    twice[0x9D] = U'\u2588';
    twice[0xC0] = U'A';
    EXPECT_EQ(CellCodes(twice).Byte(U'\u2588'), 0x90);
    EXPECT_EQ(CellCodes(twice).Byte(U'A'), 'A');
}
