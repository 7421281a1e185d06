#pragma once
// Text art for a colour terminal: every cell in its colours, as ANSI foreground and
// background sequences of 24-bit colour, or of the nearest of the 256 or the 16 colours older
// terminals show.

#include "Cell.h"
#include "Output.h"

#include <cstdint>
#include <string>

/// How many colours the terminal shows: Auto until the terminal has been asked.
enum class ColourDepth { Auto, Bits24, Bits8, Bits4 };

/// The sequence that sets `colour` (0xRRGGBB) as the foreground: "ESC[38;2;R;G;Bm" at 24 bits,
/// "ESC[38;5;Nm" with the nearest of the 256-colour palette's cube and greys at 8 bits, and
/// "ESC[3Nm" or "ESC[9Nm" with the nearest of the 16 standard colours at 4 bits.
std::string ColourSequence(uint32_t colour, ColourDepth depth);
/// The sequence that sets `colour` as the background: "ESC[48;2;R;G;Bm", "ESC[48;5;Nm", or
/// "ESC[4Nm" or "ESC[10Nm", as ColourSequence chooses.
std::string BackgroundSequence(uint32_t colour, ColourDepth depth);

/// The line of `count` cells, as EncodeLines writes a line's characters (a character
/// Windows-1252 lacks is "?" in Windows-1252), appended to `out`: before each cell whose
/// background shows differently from the last one set on the line, that background's sequence
/// ("ESC[49m" back to the terminal's own); before each character other than a space, which
/// shows no foreground, the same for its foreground ("ESC[39m"). A line that set a colour ends
/// with "ESC[0m" before its line end, so nothing leaks into the next line or the shell's prompt.
void AppendColouredLine(std::string& out, const Cell* cells, size_t count, TextEncoding encoding,
                        ColourDepth depth = ColourDepth::Bits24);
/// The most bytes AppendColouredLine adds for a line of `cells`.
size_t LongestColouredLine(size_t cells);
