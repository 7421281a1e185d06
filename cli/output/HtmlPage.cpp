#include "HtmlPage.h"

#include "LineCharacters.h"
#include "TextGrid.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// A coloured page opens a span at nearly every character, so the colours are written by hand
// rather than through printf and temporary strings.
void AppendHex(std::string& page, uint32_t colour) {
    static constexpr char Digits[] = "0123456789abcdef";
    char digits[6];
    char* digit = digits;
    for (int shift = 20; shift >= 0; shift -= 4)
        *digit++ = Digits[colour >> shift & 0xF];
    page.append(digits, sizeof digits);
}

void AppendColourSpan(std::string& page, CellColour foreground, CellColour background) {
    page += "<span style=\"";
    if (foreground != TerminalColour) {
        page += "color: #";
        AppendHex(page, foreground);
    }
    if (background != TerminalColour) {
        page += foreground != TerminalColour ? "; background-color: #" : "background-color: #";
        AppendHex(page, background);
    }
    page += "\">";
}

void AppendCharacter(std::string& page, char32_t character) {
    switch (character) {
    case U'&':
        page += "&amp;";
        return;
    case U'<':
        page += "&lt;";
        return;
    case U'>':
        page += "&gt;";
        return;
    case U'"':
        page += "&quot;";
        return;
    default:
        AppendUtf8(page, character);
    }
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

size_t LongestPageLine(size_t cells, bool coloured) {
    // <span style="color: #rrggbb; background-color: #rrggbb"> and </span> around an escape.
    return cells * (coloured ? 69 : 6) + 8;
}

void AppendPageLine(std::string& page, const Cell* cells, size_t count) {
    bool open = false;
    CellColour foreground = TerminalColour, background = TerminalColour;
    for (size_t i = 0; i < count; ++i) {
        const Cell& cell = cells[i];
        if (!open || cell.Foreground != foreground || cell.Background != background) {
            if (open)
                page += "</span>";
            foreground = cell.Foreground;
            background = cell.Background;
            open = foreground != TerminalColour || background != TerminalColour;
            if (open)
                AppendColourSpan(page, foreground, background);
        }
        AppendCharacter(page, cell.Character);
    }
    if (open)
        page += "</span>";
    page += "\n";
}

std::vector<std::string> CourierFamilies() {
    return {"Courier New", "Liberation Mono"};
}
