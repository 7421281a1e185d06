#include "AnsiColour.h"

#include "Cp1252.h"

#include <cstdio>

namespace {

void AppendColour(std::string& out, uint32_t colour) {
    char sequence[32];
    const int length = std::snprintf(sequence, sizeof sequence, "\x1b[38;2;%u;%u;%um",
                                     colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
    out.append(sequence, static_cast<size_t>(length));
}

} // namespace

std::string EncodeColouredLines(const TStrings& lines, const std::vector<uint32_t>& colours,
                                TextEncoding encoding) {
    const bool utf8 = encoding == TextEncoding::Utf8;
    std::string out;
    size_t cell = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        bool coloured = false;
        uint32_t current = 0;
        for (char ch : line) {
            const uint32_t colour = cell < colours.size() ? colours[cell] : 0;
            ++cell;
            if (ch != ' ' && (!coloured || colour != current)) {
                AppendColour(out, colour);
                coloured = true;
                current = colour;
            }
            if (utf8)
                out += Cp1252ToUtf8(std::string_view(&ch, 1));
            else
                out += ch;
        }
        if (coloured)
            out += "\x1b[0m";
        out += utf8 ? "\n" : "\r\n";
    }
    return out;
}
