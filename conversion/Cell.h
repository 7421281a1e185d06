#pragma once
// One cell of text art, as it goes from the way of choosing it (see CellChooser.h) to every
// writer: the plain text, coloured text for a terminal, the web page and the picture of the
// text. A cell is its character and its two colours, so that a writer draws what the cell says
// and no writer decides anything about how it was chosen.

#include "Cp1252.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

/// A cell's colour: 0xRRGGBB, or TerminalColour.
using CellColour = uint32_t;
/// The colour the place the art is shown in gives by itself: the terminal's own foreground or
/// background (no escape sets it), the page's own, the picture's ink or paper. Outside every
/// 0xRRGGBB, so it never equals a colour that was chosen.
constexpr CellColour TerminalColour = 0xFF000000u;

struct Cell {
    /// Any Unicode character; a space shows only its background.
    char32_t Character = U' ';
    /// The character's ink: with colours, the cell's mean colour for the ways of choosing that
    /// set one colour a cell.
    CellColour Foreground = TerminalColour;
    /// What the rest of the cell shows.
    CellColour Background = TerminalColour;
};

inline bool operator==(const Cell& a, const Cell& b) {
    return a.Character == b.Character && a.Foreground == b.Foreground &&
           a.Background == b.Background;
}
inline bool operator!=(const Cell& a, const Cell& b) {
    return !(a == b);
}

/// The characters the bytes of a run's text lines stand for, both ways: Windows-1252's, or
/// others put in the place of bytes (see CharacterCodes), so that a text of lines of bytes (the
/// window's text, the plain text written out) and the cells say the same.
class CellCodes {
public:
    explicit CellCodes(const CharacterCodes& codes);
    /// Windows-1252's characters, every byte its own.
    static const CellCodes& Windows1252();

    char32_t Character(uint8_t byte) const { return FCodes[byte]; }
    /// The byte that stands for `character`, or -1 when none does.
    int Byte(char32_t character) const {
        return character < FLow.size() ? FLow[character] : HighByte(character);
    }
    const CharacterCodes& Codes() const { return FCodes; }
    /// Whether every byte stands for its Windows-1252 character.
    bool AllWindows1252() const { return FWindows1252; }

private:
    int HighByte(char32_t character) const;

    CharacterCodes FCodes;
    std::array<int16_t, 256> FLow;                   // the byte of each character below 256
    std::vector<std::pair<char32_t, uint8_t>> FHigh; // the others, by character
    bool FWindows1252 = true;
};
