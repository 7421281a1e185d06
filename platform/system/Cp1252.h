#pragma once
// Windows-1252, the 8-bit text of lists, memos and saved files, and its bridge to Unicode.
// All 256 bytes map to a code point and back: the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// The character each byte of a text stands for: Windows-1252's, unless a text put others in
/// the place of bytes it does not use.
using CharacterCodes = std::array<char32_t, 256>;

char32_t Cp1252ToUnicode(uint8_t byte);
/// The byte for a code point, or -1 when Windows-1252 has no such character.
int UnicodeToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);
/// Decodes the UTF-8 sequence at text[i] and advances i past it; -1 for a malformed one.
long DecodeUtf8(std::string_view text, size_t& i);
/// Characters that Windows-1252 lacks, and malformed UTF-8, become `replacement`.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
