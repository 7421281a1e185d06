#pragma once
// How the bytes of converted lines are written out: each byte's character (Windows-1252's, or
// the one a run put in its place, see CharacterCodes.h) in UTF-8, and escaped for a web page.
// Text is written a character at a time, so each is looked up, made once for a run.

#include "Cp1252.h"

#include <array>
#include <cstddef>
#include <string>

/// `text` (UTF-8) appended to `out` with &, <, > and " escaped for a web page.
void AppendHtmlEscaped(std::string& out, const std::string& text);

class LineCharacters {
public:
    explicit LineCharacters(const CharacterCodes& codes);
    /// Windows-1252's characters.
    static const LineCharacters& Windows1252();

    const std::string& Utf8(char byte) const { return FUtf8[static_cast<uint8_t>(byte)]; }
    const std::string& Page(char byte) const { return FPage[static_cast<uint8_t>(byte)]; }
    /// Whether every byte is Windows-1252's character, so that a text may be written as its
    /// bytes, or converted whole.
    bool AllWindows1252() const { return FWindows1252; }

    /// The most bytes of a character's UTF-8.
    static constexpr size_t LongestUtf8 = 4;

private:
    std::array<std::string, 256> FUtf8, FPage;
    bool FWindows1252 = true;
};
