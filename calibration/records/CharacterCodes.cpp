/*
 * Maps the bytes of a run's text to characters. CodesWith starts from Windows-1252 and overlays
 * the byte-and-UTF-8 pairs that PlaceCharacters builds, so both read and write one layout of
 * pairs. PlaceCharacters hands out bytes missing from the caller's taken set and adds each one to
 * it. TerminalColumns and NamedCharacter look characters up in fixed inclusive range tables or
 * format them for messages.
 */
#include "CharacterCodes.h"

#include "Cp1252.h"

#include <cstdio>

namespace {

// Where extra characters go, in this order: the upper half first (where Windows-1252 keeps
// the letters a set of block or line characters is least likely to use), then the rest.
bool Placeable(int byte) {
    // NUL, tab, LF and CR stay free, so a placed character cannot split or end a line.
    return byte != 0 && byte != '\t' && byte != '\n' && byte != '\r';
}

struct Range {
    char32_t First, Last;
};

// Both bounds are inclusive, and the search is linear over the table.
bool InRanges(char32_t c, const Range* ranges, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (c >= ranges[i].First && c <= ranges[i].Last)
            return true;
    return false;
}

// East Asian Wide and Fullwidth characters, and the emoji terminals draw two columns wide.
constexpr Range Wide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x3FFFD},
};

// Combining marks, joiners and other characters drawn over their neighbour or not at all.
constexpr Range NoColumn[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},   {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064},   {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
};

} // namespace

CharacterCodes CodesWith(const std::string& extra) {
    CharacterCodes codes{};
    // Every byte first takes its Windows-1252 character, so a byte that no pair names keeps it.
    for (int byte = 0; byte < 256; ++byte)
        codes[static_cast<size_t>(byte)] = Cp1252ToUnicode(static_cast<uint8_t>(byte));
    for (size_t at = 0; at < extra.size();) {
        const uint8_t byte = static_cast<uint8_t>(extra[at++]);
        const long character = DecodeUtf8(extra, at);
        // A negative result from DecodeUtf8 ends the loop: pairs read before it stay in the table
        // and the rest are dropped.
        if (character < 0)
            break;
        // When a byte appears twice, the later pair wins.
        codes[byte] = static_cast<char32_t>(character);
    }
    return codes;
}

std::optional<std::string> PlaceCharacters(const std::u32string& characters,
                                           std::set<uint8_t>& taken) {
    std::string extra;
    // next runs from 0x80 to 0x17F, and next % 256 turns that into 0x80..0xFF and then 0x00..0x7F.
    // With ' ' and '#' taken, the first character gets 0x80 and the second 0x81. next is not reset
    // between characters, because every byte it has passed is either taken or not placeable.
    int next = 0x80;
    for (const char32_t character : characters) {
        for (; next != 0x80 + 256; ++next)
            if (Placeable(next % 256) && taken.count(static_cast<uint8_t>(next % 256)) == 0)
                break;
        // Bytes given to earlier characters are already in taken when nothing is returned.
        if (next == 0x80 + 256)
            return std::nullopt;
        const uint8_t byte = static_cast<uint8_t>(next % 256);
        taken.insert(byte);
        extra += static_cast<char>(byte);
        AppendUtf8(extra, character);
    }
    return extra;
}

int TerminalColumns(char32_t character) {
    // NoColumn is checked first, so a character found in both tables counts 0.
    if (InRanges(character, NoColumn, sizeof NoColumn / sizeof NoColumn[0]))
        return 0;
    return InRanges(character, Wide, sizeof Wide / sizeof Wide[0]) ? 2 : 1;
}

std::string NamedCharacter(char32_t character) {
    std::string name = "'";
    AppendUtf8(name, character);
    char code[16];
    // %04X pads to four hex digits but allows more: 'A' gives "'A' (U+0041)" and U+1F600 gives
    // five digits. The 16-byte buffer holds up to eight digits.
    std::snprintf(code, sizeof code, "' (U+%04X)", static_cast<unsigned>(character));
    return name + code;
}
