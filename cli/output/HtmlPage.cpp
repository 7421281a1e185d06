#include "HtmlPage.h"

#include "TextGrid.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// A coloured page opens a span at nearly every character, so the colour is written by hand
// rather than through printf and temporary strings.
void AppendColourSpan(std::string& page, uint32_t colour) {
    static constexpr char Digits[] = "0123456789abcdef";
    char text[] = "<span style=\"color: #000000\">";
    char* digit = text + 21;
    for (int shift = 20; shift >= 0; shift -= 4)
        *digit++ = Digits[colour >> shift & 0xF];
    page.append(text, sizeof text - 1);
}

// Family names in single quotes, with every character that could end the quote, the style
// element or the XML around it written as a CSS escape.
std::string CssFamilies(const std::vector<std::string>& families) {
    std::string list;
    for (const std::string& family : families) {
        list += '\'';
        for (char ch : family) {
            if (ch == '\'' || ch == '\\' || ch == '<' || ch == '>' || ch == '&') {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\%x ", static_cast<unsigned>(ch));
                list += escape;
            } else {
                list += ch;
            }
        }
        list += "', ";
    }
    return list + "monospace";
}

} // namespace

std::string DocumentHead(const HtmlStyle& style) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n"
                       "<title>";
    AppendHtmlEscaped(page, style.Title);
    // 1ch is the advance of the font the browser picked, so every font keeps the 7 px pitch.
    page += "</title>\n<style>\nbody { margin: 0; background: ";
    page += style.Dark ? "#000; color: #fff; }\n" : "#fff; color: #000; }\n";
    page += "pre { margin: 0; font-family: ";
    page += CssFamilies(style.Families);
    page += "; font-size: " + std::to_string(style.PixelSize) +
            "px; line-height: " + std::to_string(CellHeight) + "px; letter-spacing: calc(" +
            std::to_string(CellWidth) +
            "px - 1ch); font-kerning: none; font-variant-ligatures: none; }\n";
    if (style.Section)
        page += "h2 { font: bold 16px sans-serif; margin: 16px 8px 8px; }\n";
    page += "</style>\n</head>\n<body>\n";
    return page;
}

std::string PageHead(const HtmlStyle& style) {
    std::string page;
    if (style.Section) {
        page = "<section>\n<h2>";
        AppendHtmlEscaped(page, style.Title);
        page += "</h2>\n";
    } else {
        page = DocumentHead(style);
    }
    return page + "<pre>\n"; // a parser drops this first line end
}

std::string PageTail(const HtmlStyle& style) {
    return style.Section ? "</pre>\n</section>\n" : std::string("</pre>\n") + DocumentTail;
}

size_t LongestPageLine(size_t characters, bool coloured) {
    return characters * (coloured ? 43 : 6) + 8;
}

void AppendPageLine(std::string& page, const std::string& line, const uint32_t* colours,
                    size_t count, const LineCharacters& characters) {
    bool open = false;
    uint32_t current = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i < count) {
            const uint32_t colour = colours[i];
            if (!open || colour != current) {
                if (open)
                    page += "</span>";
                AppendColourSpan(page, colour);
                open = true;
                current = colour;
            }
        }
        page += characters.Page(line[i]);
    }
    if (open)
        page += "</span>";
    page += "\n";
}

std::string HtmlPage(const TStrings& lines, const std::vector<uint32_t>& colours,
                     const HtmlStyle& style, const LineCharacters& characters) {
    std::string page = PageHead(style);
    // Room enough from the start, so that a large page is never copied to grow; room not
    // written to costs no memory.
    const std::string tail = PageTail(style);
    size_t longest = page.size() + tail.size();
    for (int i = 0; i < lines.Count(); ++i)
        longest += LongestPageLine(lines.Get(i).size(), !colours.empty());
    page.reserve(longest);
    size_t cell = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        const size_t count = cell < colours.size() ? colours.size() - cell : 0;
        AppendPageLine(page, line, colours.data() + std::min(cell, colours.size()), count,
                       characters);
        cell += line.size();
    }
    page += tail;
    return page;
}

std::vector<std::string> CourierFamilies() {
    return {"Courier New", "Liberation Mono"};
}
