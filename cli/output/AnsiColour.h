#pragma once
// Text art for a colour terminal: every character in its cell's colour, as ANSI foreground
// sequences of 24-bit colour, or of the nearest of the 256 or the 16 colours older terminals
// show.

#include "LineCharacters.h"
#include "Output.h"
#include "Strings.h"

#include <cstdint>
#include <string>
#include <vector>

/// How many colours the terminal shows: Auto until the terminal has been asked.
enum class ColourDepth { Auto, Bits24, Bits8, Bits4 };

/// The sequence that sets `colour` (0xRRGGBB) as the foreground: "ESC[38;2;R;G;Bm" at 24 bits,
/// "ESC[38;5;Nm" with the nearest of the 256-colour palette's cube and greys at 8 bits, and
/// "ESC[3Nm" or "ESC[9Nm" with the nearest of the 16 standard colours at 4 bits.
std::string ColourSequence(uint32_t colour, ColourDepth depth);

/// The lines as EncodeLines writes them, with the colour's sequence before each character whose
/// colour (0xRRGGBB, one per character, line by line) shows differently from the last one set
/// on its line; spaces, which show no colour, set none. A line that set a colour ends with
/// "ESC[0m" before its line end, so nothing leaks into the next line or the shell's prompt.
std::string EncodeColouredLines(const TStrings& lines, const std::vector<uint32_t>& colours,
                                TextEncoding encoding, ColourDepth depth = ColourDepth::Bits24,
                                const LineCharacters& characters = LineCharacters::Windows1252());

/// One line of EncodeColouredLines, appended to `out`: `colours` holds the colours of its
/// first `count` characters; the others take black.
void AppendColouredLine(std::string& out, const std::string& line, const uint32_t* colours,
                        size_t count, TextEncoding encoding,
                        ColourDepth depth = ColourDepth::Bits24,
                        const LineCharacters& characters = LineCharacters::Windows1252());
/// The most bytes AppendColouredLine adds for a line of `characters`.
size_t LongestColouredLine(size_t characters);
