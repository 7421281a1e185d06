/*
 * Writes text art with a 24-bit foreground colour per character. EncodeColouredLines walks one
 * flat colour list across its lines and hands each line its slice. AppendColouredLine grows the
 * output to the worst-case size, writes sequences and characters through a raw pointer, then
 * shrinks it to what was written.
 */
#include "AnsiColour.h"

#include "Cp1252.h"

#include <algorithm>
#include <array>

namespace {

// A coloured picture changes colour at nearly every character, so the text is put together
// by hand in a buffer of its largest size: formatting each sequence with printf and appending
// the pieces took more time than the conversion.
constexpr size_t LongestColour = 19;   // ESC [ 38;2;RRR;GGG;BBB m
constexpr size_t LongestCharacter = 3; // UTF-8 of a Windows-1252 character
constexpr char Reset[] = "\x1b[0m";

// Writes 1 to 3 digits with no leading zeros, which covers the 0..255 a masked channel can hold:
// 10 gives "10" and 200 gives "200".
void PutDecimal(char*& out, uint32_t value) {
    if (value >= 100)
        *out++ = static_cast<char>('0' + value / 100);
    if (value >= 10)
        *out++ = static_cast<char>('0' + value / 10 % 10);
    *out++ = static_cast<char>('0' + value % 10);
}

// 0xFF8000 becomes ESC[38;2;255;128;0m, at most the 19 bytes of LongestColour.
void PutColour(char*& out, uint32_t colour) {
    for (char c : {'\x1b', '[', '3', '8', ';', '2', ';'})
        *out++ = c;
    PutDecimal(out, colour >> 16 & 0xFF);
    *out++ = ';';
    PutDecimal(out, colour >> 8 & 0xFF);
    *out++ = ';';
    PutDecimal(out, colour & 0xFF);
    *out++ = 'm';
}

void Put(char*& out, std::string_view text) {
    for (char c : text)
        *out++ = c;
}

// The UTF-8 of every Windows-1252 byte.
const std::array<std::string, 256>& Utf8Characters() {
    // The table is built once, on first use, and shared by every later line.
    static const std::array<std::string, 256> characters = [] {
        std::array<std::string, 256> table;
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            table[static_cast<size_t>(code)] = Cp1252ToUtf8(std::string_view(&byte, 1));
        }
        return table;
    }();
    return characters;
}

} // namespace

// For 10 characters: 10 * (19 + 3) + 5 + 2 = 227. sizeof Reset includes its NUL, and 2 covers
// "\r\n".
size_t LongestColouredLine(size_t characters) {
    return characters * (LongestColour + LongestCharacter) + sizeof Reset + 2;
}

void AppendColouredLine(std::string& out, const std::string& line, const uint32_t* colours,
                        size_t count, TextEncoding encoding) {
    const bool utf8 = encoding == TextEncoding::Utf8;
    const std::array<std::string, 256>& utf8Characters = Utf8Characters();
    const size_t start = out.size();
    // Writing through a pointer needs the room to exist up front; the resize at the end gives back
    // what was not used.
    out.resize(start + LongestColouredLine(line.size()));
    char* end = out.data() + start;
    bool coloured = false;
    uint32_t current = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        const uint32_t colour = i < count ? colours[i] : 0;
        // Spaces keep the current colour, so in "A B" where A and B share a colour, only one
        // sequence is written. The first non-space character always sets a colour.
        if (ch != ' ' && (!coloured || colour != current)) {
            PutColour(end, colour);
            coloured = true;
            current = colour;
        }
        if (utf8)
            Put(end, utf8Characters[static_cast<uint8_t>(ch)]);
        else
            *end++ = ch;
    }
    // The reset is written only when a colour was set, so a line of spaces gets just its line end.
    if (coloured)
        Put(end, Reset);
    Put(end, utf8 ? "\n" : "\r\n");
    out.resize(static_cast<size_t>(end - out.data()));
}

std::string EncodeColouredLines(const TStrings& lines, const std::vector<uint32_t>& colours,
                                TextEncoding encoding) {
    std::string out;
    size_t longest = 0;
    for (int i = 0; i < lines.Count(); ++i)
        longest += LongestColouredLine(lines.Get(i).size());
    // The sum of the worst cases lets each AppendColouredLine grow the string without
    // reallocating.
    out.reserve(longest);
    size_t cell = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        // cell is the index of the line's first character in the flat colour list. Once the list
        // runs out, count is 0 and std::min keeps the pointer at its end, so the whole line is
        // black.
        const size_t count = cell < colours.size() ? colours.size() - cell : 0;
        AppendColouredLine(out, line, colours.data() + std::min(cell, colours.size()), count,
                           encoding);
        cell += line.size();
    }
    return out;
}
