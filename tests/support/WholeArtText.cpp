/*
 * Feeds the text-art writers a whole text at once, from lines of Windows-1252 bytes and a flat
 * list of colours. CellsOf turns the lines into rows of cells. The coloured-line, HTML page,
 * plain-text and PNG writers then take those rows line by line. Colours are used one a character,
 * running across lines, and line breaks take none.
 */
#include "WholeArtText.h"

#include <algorithm>

std::vector<std::vector<Cell>> CellsOf(const TStrings& lines, const std::vector<uint32_t>& colours,
                                       CellColour missing) {
    std::vector<std::vector<Cell>> cells;
    // next is not reset at each line: for lines "ab" and "c" with colours {A, B, C}, the c takes
    // C.
    size_t next = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        std::vector<Cell>& row = cells.emplace_back();
        for (const char ch : line) {
            Cell cell;
            cell.Character = Cp1252ToUnicode(static_cast<uint8_t>(ch));
            cell.Foreground = next < colours.size() ? colours[next] : missing;
            ++next;
            row.push_back(cell);
        }
    }
    return cells;
}

std::string EncodeColouredLines(const TStrings& lines, const std::vector<uint32_t>& colours,
                                TextEncoding encoding, ColourDepth depth) {
    std::string out;
    for (const std::vector<Cell>& line : CellsOf(lines, colours, 0x000000))
        AppendColouredLine(out, line.data(), line.size(), encoding, depth);
    return out;
}

std::string HtmlPage(const TStrings& lines, const std::vector<uint32_t>& colours,
                     const HtmlStyle& style) {
    std::string page = PageHead(style);
    for (const std::vector<Cell>& line :
         CellsOf(lines, colours, colours.empty() ? TerminalColour : 0x000000))
        AppendPageLine(page, line.data(), line.size());
    return page + PageTail(style);
}

std::string EncodeArtText(const ConversionResult& result, bool colours, const HtmlStyle* page,
                          TextEncoding encoding) {
    // A page takes precedence over the colours flag.
    if (page != nullptr)
        return HtmlPage(result.Lines, result.Colours, *page);
    if (colours)
        return EncodeColouredLines(result.Lines, result.Colours, encoding);
    return EncodeLines(result.Lines, encoding);
}

void DrawLines(TextPicturePng& picture, const TStrings& lines,
               const std::vector<uint32_t>& colours) {
    int columns = 0;
    for (int i = 0; i < lines.Count(); ++i)
        columns = std::max(columns, static_cast<int>(lines.Get(i).size()));
    picture.Begin(columns, lines.Count());
    for (std::vector<Cell>& line : CellsOf(lines, colours, TerminalColour)) {
        // Shorter lines are padded with default cells, so every line handed to Line holds as many
        // cells as the columns given to Begin.
        line.resize(static_cast<size_t>(columns));
        picture.Line(line.data());
    }
}
