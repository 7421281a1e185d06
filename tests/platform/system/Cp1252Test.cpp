/*
 * Tests conversion between the single-byte code page 1252 and Unicode, both one character at a
 * time and for whole strings through UTF-8.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteMapsToACodePointAndBack) {
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = Cp1252ToUnicode(static_cast<uint8_t>(byte));
        EXPECT_EQ(UnicodeToCp1252(c), byte) << byte;
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << byte;
    }
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToUnicode(0x94), U'\u201D');
    EXPECT_EQ(Cp1252ToUnicode(0xD1), U'\u00D1');
    // Each byte with no assigned character maps to the code point of the same number, so the round
    // trip above holds for it too.
    for (uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(Cp1252ToUnicode(undefined), static_cast<char32_t>(undefined));
    EXPECT_EQ(Cp1252ToUtf8("\xD1\x94"), "\u00D1\u201D");
}

TEST(Cp1252, UnknownCharactersAndBadUtf8BecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1252("a\u4E2D\U0001F600b"), "a??b");
    // A lone lead byte with no continuation byte is malformed UTF-8 and becomes one question mark.
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "?");
    // 0xFF can never start a UTF-8 sequence, so it becomes '?'; the C3 B1 after it still decodes
    // to U+00F1, whose byte is F1.
    EXPECT_EQ(Utf8ToCp1252("\xFF\xC3\xB1"), "?\xF1");
    EXPECT_EQ(UnicodeToCp1252(0x80), -1); // U+0080 has no byte: 0x80 is the euro sign
}
