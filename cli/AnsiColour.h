#pragma once
// Text art for a colour terminal: every character in its cell's colour, as 24-bit ANSI
// foreground sequences.

#include "Output.h"
#include "Strings.h"

#include <cstdint>
#include <string>
#include <vector>

/// The lines as EncodeLines writes them, with "ESC[38;2;R;G;Bm" before each character whose
/// colour (0xRRGGBB, one per character, line by line) differs from the last one set on its
/// line; spaces, which show no colour, set none. A line that set a colour ends with "ESC[0m"
/// before its line end, so nothing leaks into the next line or the shell's prompt.
std::string EncodeColouredLines(const TStrings& lines, const std::vector<uint32_t>& colours,
                                TextEncoding encoding);

/// One line of EncodeColouredLines, appended to `out`: `colours` holds the colours of its
/// first `count` characters; the others take black.
void AppendColouredLine(std::string& out, const std::string& line, const uint32_t* colours,
                        size_t count, TextEncoding encoding);
/// The most bytes AppendColouredLine adds for a line of `characters`.
size_t LongestColouredLine(size_t characters);
