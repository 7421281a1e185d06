#pragma once
// Text art as a web page: the text in a <pre> set in the ramp's font on a grid of 7 x 14
// pixels, optionally with each run of one colour in its own span.

#include "LineCharacters.h"
#include "Strings.h"

#include <cstdint>
#include <string>
#include <vector>

struct HtmlStyle {
    std::string Title;                 // plain text; escaped here
    std::vector<std::string> Families; // the fonts to set the text in, best first
    int PixelSize = 11;
    bool Dark = false; // light text on black, for an inverted ramp
    /// One picture's section of a page holding several: its title as a heading, and no
    /// document around it (see DocumentHead).
    bool Section = false;
};

/// The fonts a page of the built-in ramp names: Courier New, and Liberation Mono, which has
/// its metrics.
std::vector<std::string> CourierFamilies();

/// A complete HTML5 page in UTF-8 that is also well-formed XML. `colours` holds one 0xRRGGBB
/// per character, line by line, or nothing for text in one colour.
std::string HtmlPage(const TStrings& lines, const std::vector<uint32_t>& colours,
                     const HtmlStyle& style,
                     const LineCharacters& characters = LineCharacters::Windows1252());

/// The pieces of HtmlPage, for a page made a line at a time: everything before the first
/// line; one line, `colours` holding the colours of its first `count` characters (nothing
/// for text in one colour), appended to `page`; and everything after the last line.
std::string PageHead(const HtmlStyle& style);
void AppendPageLine(std::string& page, const std::string& line, const uint32_t* colours,
                    size_t count, const LineCharacters& characters = LineCharacters::Windows1252());
std::string PageTail(const HtmlStyle& style);

/// What a page of sections holds around them: the document up to its body, and its end.
std::string DocumentHead(const HtmlStyle& style);
inline constexpr char DocumentTail[] = "</body>\n</html>\n";
/// The most bytes AppendPageLine adds for a line of `characters`.
size_t LongestPageLine(size_t characters, bool coloured);
