/*
 * Builds, once for each character table, each byte's UTF-8 and its HTML-escaped form, and notes
 * whether the table matches Windows-1252 throughout. Windows1252() builds the plain Windows-1252
 * table on first use and keeps it for the rest of the run.
 */
#include "LineCharacters.h"

void AppendHtmlEscaped(std::string& out, const std::string& text) {
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
}

LineCharacters::LineCharacters(const CharacterCodes& codes) {
    for (size_t byte = 0; byte < codes.size(); ++byte) {
        AppendUtf8(FUtf8[byte], codes[byte]);
        AppendHtmlEscaped(FPage[byte], FUtf8[byte]);
        // Stays true only while every byte so far maps to its own Windows-1252 character.
        FWindows1252 = FWindows1252 && codes[byte] == Cp1252ToUnicode(static_cast<uint8_t>(byte));
    }
}

const LineCharacters& LineCharacters::Windows1252() {
    static const LineCharacters characters = [] {
        CharacterCodes codes{};
        for (size_t byte = 0; byte < codes.size(); ++byte)
            codes[byte] = Cp1252ToUnicode(static_cast<uint8_t>(byte));
        return LineCharacters(codes);
    }();
    return characters;
}
