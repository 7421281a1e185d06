/*
 * Converts text between Windows-1252 bytes and Unicode through a table of the 32 bytes 0x80 to
 * 0x9F, and between code points and UTF-8. Cp1252ToUtf8 maps and encodes each byte. Utf8ToCp1252
 * decodes one sequence at a time and writes the replacement character wherever decoding or mapping
 * fails.
 */
#include "Cp1252.h"

namespace {

// Code points of bytes 0x80..0x9F; the rest of the range equals Latin-1.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    // For 0xE9 the two bytes are 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The caller must have i < text.size(). The lead byte's high bits choose 1 to 3 continuation
// bytes.
long DecodeUtf8(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t c;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return -1;
    }
    for (int k = 0; k < extra; ++k) {
        // i has already moved past the bytes consumed, so a byte that is not a continuation is
        // read next as a new lead. In "\xC3A", the first call returns -1 and the second returns
        // 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return static_cast<long>(c);
}

char32_t Cp1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControls[byte - 0x80];
    return byte;
}

int UnicodeToCp1252(char32_t codePoint) {
    // Below 0x80 and from 0xA0 to 0xFF, the code point is the byte itself.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // A linear search of the table finds the byte for a code point in the 0x80 to 0x9F range.
    for (int k = 0; k < 32; ++k)
        if (HighControls[k] == codePoint)
            return 0x80 + k;
    return -1;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Two bytes per character covers the bytes that map to two UTF-8 bytes. Table entries at 0x800
    // or above take three, so the string may still grow.
    out.reserve(text.size() * 2);
    for (const char c : text)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<uint8_t>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const long c = DecodeUtf8(text, i);
        // A malformed sequence, or a code point outside the table and the identity ranges, becomes
        // the replacement.
        const int byte = c < 0 ? -1 : UnicodeToCp1252(static_cast<char32_t>(c));
        out += byte < 0 ? replacement : static_cast<char>(byte);
    }
    return out;
}
