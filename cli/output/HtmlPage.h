#pragma once
// Text art as a web page: the text in a <pre> set in the ramp's font on a grid of 7 x 14
// pixels, each run of cells of one foreground and background in its own span when either is
// set.

#include "Cell.h"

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

/// A complete HTML5 page in UTF-8 that is also well-formed XML, made a line at a time:
/// everything before the first line; one line of `count` cells appended to `page`, each run
/// of cells whose colours are the same in a span that sets them ("color: #rrggbb",
/// "background-color: #rrggbb" or both; none while both are the page's own); and everything
/// after the last line.
std::string PageHead(const HtmlStyle& style);
void AppendPageLine(std::string& page, const Cell* cells, size_t count);
std::string PageTail(const HtmlStyle& style);

/// What a page of sections holds around them: the document up to its body, and its end.
std::string DocumentHead(const HtmlStyle& style);
inline constexpr char DocumentTail[] = "</body>\n</html>\n";
/// The most bytes AppendPageLine adds for a line of `cells`, `coloured` or not.
size_t LongestPageLine(size_t cells, bool coloured);
