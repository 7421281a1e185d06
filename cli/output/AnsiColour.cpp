/*
 * Writes text art lines with ANSI foreground sequences, built by hand in a byte buffer.
 * EncodeColouredLines walks the lines and gives each one its slice of a single shared colour
 * vector, cut by the line's length. AppendColouredLine sizes the output for the largest possible
 * result, writes through a raw pointer, then trims to what it wrote. PutColour writes the sequence
 * for the depth, mapping to the 256 or 16 palettes. Shown applies the same mapping as a comparison
 * key, so a sequence is written only when what the terminal shows changes.
 */
#include "AnsiColour.h"

#include <algorithm>
#include <array>

namespace {

// A coloured picture changes colour at nearly every character, so the text is put together
// by hand in a buffer of its largest size: formatting each sequence with printf and appending
// the pieces took more time than the conversion.
constexpr size_t LongestColour = 19; // ESC [ 38;2;RRR;GGG;BBB m
// Five bytes with its terminating nul, which LongestColouredLine counts through sizeof.
constexpr char Reset[] = "\x1b[0m";

// Writes 0 to 999 without leading zeros: 7 gives "7", 42 gives "42", 255 gives "255". Callers pass
// colour channels or palette indexes, all at most 255.
void PutDecimal(char*& out, uint32_t value) {
    if (value >= 100)
        *out++ = static_cast<char>('0' + value / 100);
    if (value >= 10)
        *out++ = static_cast<char>('0' + value / 10 % 10);
    *out++ = static_cast<char>('0' + value % 10);
}

int Red(uint32_t colour) {
    return static_cast<int>(colour >> 16 & 0xFF);
}
int Green(uint32_t colour) {
    return static_cast<int>(colour >> 8 & 0xFF);
}
int Blue(uint32_t colour) {
    return static_cast<int>(colour & 0xFF);
}

// Squared distance in RGB, which is enough to compare nearness without a square root; at most 3 ×
// 255², well within int.
int Distance(uint32_t a, uint32_t b) {
    const int red = Red(a) - Red(b), green = Green(a) - Green(b), blue = Blue(a) - Blue(b);
    return red * red + green * green + blue * blue;
}

uint32_t Rgb(int red, int green, int blue) {
    return static_cast<uint32_t>(red << 16 | green << 8 | blue);
}

// The 256-colour palette: 16 system colours, a 6 x 6 x 6 cube of these levels, 24 greys.
constexpr int CubeLevels[] = {0, 95, 135, 175, 215, 255};

// Picks the nearest cube level for a channel: below 48 is level 0, below 115 is level 95, and
// above that each 40 steps is one level. For example, 200 gives (200 − 35) / 40 = 4, level 215.
int CubeIndex(int value) {
    return value < 48 ? 0 : value < 115 ? 1 : (value - 35) / 40;
}

// Takes whichever is closer, the nearest cube colour or the nearest grey. For 0x808080 the mean
// 128 gives grey 12 at level 128, distance 0. The cube gives 135 on each channel, distance 147, so
// the result is 232 + 12 = 244.
int Palette256(uint32_t colour) {
    const int r = CubeIndex(Red(colour)), g = CubeIndex(Green(colour)), b = CubeIndex(Blue(colour));
    const uint32_t cube = Rgb(CubeLevels[r], CubeLevels[g], CubeLevels[b]);
    const int mean = (Red(colour) + Green(colour) + Blue(colour)) / 3;
    const int grey = std::clamp((mean - 3) / 10, 0, 23);
    const int level = 8 + 10 * grey;
    if (Distance(colour, Rgb(level, level, level)) < Distance(colour, cube))
        return 232 + grey;
    return 16 + 36 * r + 6 * g + b;
}

// The 16 standard colours as xterm shows them.
constexpr uint32_t Standard16[] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                   0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                   0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};

// Searches all 16 entries; ties keep the lower index because the comparison is strict.
int Palette16(uint32_t colour) {
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (Distance(colour, Standard16[i]) < Distance(colour, Standard16[best]))
            best = i;
    return best;
}

// What the terminal shows for the colour: equal for colours that show alike.
uint32_t Shown(uint32_t colour, ColourDepth depth) {
    // At 8 and 4 bits the palette index stands for the colour, so colours that round to one entry
    // compare equal; at 24 bits and Auto the colour itself is compared.
    switch (depth) {
    case ColourDepth::Bits8:
        return static_cast<uint32_t>(Palette256(colour));
    case ColourDepth::Bits4:
        return static_cast<uint32_t>(Palette16(colour));
    default:
        return colour;
    }
}

void PutColour(char*& out, uint32_t colour, ColourDepth depth) {
    *out++ = '\x1b';
    *out++ = '[';
    // Indexes 0 to 7 become 30 to 37 and 8 to 15 become 90 to 97: 0xff0000 is nearest index 9 and
    // gives ESC[91m.
    if (depth == ColourDepth::Bits4) {
        const int index = Palette16(colour);
        *out++ = index < 8 ? '3' : '9';
        *out++ = static_cast<char>('0' + index % 8);
        *out++ = 'm';
        return;
    }
    for (char c : {'3', '8', ';'})
        *out++ = c;
    if (depth == ColourDepth::Bits8) {
        *out++ = '5';
        *out++ = ';';
        PutDecimal(out, static_cast<uint32_t>(Palette256(colour)));
        *out++ = 'm';
        return;
    }
    *out++ = '2';
    *out++ = ';';
    PutDecimal(out, colour >> 16 & 0xFF);
    *out++ = ';';
    PutDecimal(out, colour >> 8 & 0xFF);
    *out++ = ';';
    PutDecimal(out, colour & 0xFF);
    *out++ = 'm';
}

void Put(char*& out, std::string_view text) {
    for (char c : text)
        *out++ = c;
}

} // namespace

// The buffer holds LongestColour bytes, the length of the 24-bit form, which no other depth
// exceeds.
std::string ColourSequence(uint32_t colour, ColourDepth depth) {
    char text[LongestColour];
    char* end = text;
    PutColour(end, colour, depth);
    return std::string(text, static_cast<size_t>(end - text));
}

size_t LongestColouredLine(size_t characters) {
    // Each character may take a full colour sequence plus its longest UTF-8 form; then come the
    // reset text with its nul and two bytes for "\r\n".
    return characters * (LongestColour + LineCharacters::LongestUtf8) + sizeof Reset + 2;
}

void AppendColouredLine(std::string& out, const std::string& line, const uint32_t* colours,
                        size_t count, TextEncoding encoding, ColourDepth depth,
                        const LineCharacters& characters) {
    const bool utf8 = encoding == TextEncoding::Utf8;
    const size_t start = out.size();
    // Grows to the largest possible size first, so the loop writes through a pointer without
    // checking space; the last resize trims to the bytes written.
    out.resize(start + LongestColouredLine(line.size()));
    char* end = out.data() + start;
    bool coloured = false;
    uint32_t current = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        // Characters past count take black (0).
        const uint32_t colour = i < count ? colours[i] : 0;
        // Spaces set no colour and leave current unchanged, so the next visible character in the
        // same colour needs no new sequence.
        if (ch != ' ') {
            const uint32_t shown = Shown(colour, depth);
            if (!coloured || shown != current) {
                PutColour(end, colour, depth);
                coloured = true;
                current = shown;
            }
        }
        if (utf8)
            Put(end, characters.Utf8(ch));
        else
            *end++ = ch;
    }
    // Resets only when a sequence was written, so an uncoloured line gets none.
    if (coloured)
        Put(end, Reset);
    Put(end, utf8 ? "\n" : "\r\n");
    out.resize(static_cast<size_t>(end - out.data()));
}

std::string EncodeColouredLines(const TStrings& lines, const std::vector<uint32_t>& colours,
                                TextEncoding encoding, ColourDepth depth,
                                const LineCharacters& characters) {
    std::string out;
    size_t longest = 0;
    for (int i = 0; i < lines.Count(); ++i)
        longest += LongestColouredLine(lines.Get(i).size());
    // Reserving the sum of every line's largest size keeps the per-line resizes from reallocating.
    out.reserve(longest);
    size_t cell = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        // cell counts the bytes of all earlier lines, which is the index of this line's first
        // colour. Once it reaches the vector's end, count is 0 and std::min keeps the pointer at
        // the end, so the line comes out black.
        const size_t count = cell < colours.size() ? colours.size() - cell : 0;
        AppendColouredLine(out, line, colours.data() + std::min(cell, colours.size()), count,
                           encoding, depth, characters);
        cell += line.size();
    }
    return out;
}
