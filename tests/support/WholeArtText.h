#pragma once
// The writers of text art fed a whole text at once, from lines of Windows-1252 bytes and one
// colour a character, for tests that compare with what the writers made line by line as a
// conversion handed its cells on.

#include "AnsiColour.h"
#include "ConversionOptions.h"
#include "HtmlPage.h"
#include "Output.h"
#include "Strings.h"
#include "TextPicture.h"

#include <cstdint>
#include <string>
#include <vector>

/// The cells of each line: its characters, each with the next of `colours` as its foreground
/// (0xRRGGBB, line by line); a character beyond them takes `missing`.
std::vector<std::vector<Cell>> CellsOf(const TStrings& lines, const std::vector<uint32_t>& colours,
                                       CellColour missing);

/// AppendColouredLine for every line; characters beyond the colours take black.
std::string EncodeColouredLines(const TStrings& lines, const std::vector<uint32_t>& colours,
                                TextEncoding encoding, ColourDepth depth = ColourDepth::Bits24);

/// The whole page of the lines; `colours` empty for text in one colour.
std::string HtmlPage(const TStrings& lines, const std::vector<uint32_t>& colours,
                     const HtmlStyle& style);

/// What ArtTextEncoder gives for the result: its page, its coloured lines or its plain lines.
std::string EncodeArtText(const ConversionResult& result, bool colours, const HtmlStyle* page,
                          TextEncoding encoding);

/// Begin and Line for all of `lines` (as wide as the longest); characters beyond the colours
/// take the picture's ink.
void DrawLines(TextPicturePng& picture, const TStrings& lines,
               const std::vector<uint32_t>& colours);
