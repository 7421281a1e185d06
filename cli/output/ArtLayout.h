#pragma once
// How the art options fit the text to where it goes: its size, and whether it is coloured.

#include "AnsiColour.h"
#include "ConversionOptions.h"

enum class ColourMode { Never, Always, Auto };

struct ArtLayout {
    int Columns = 0;      // --columns N (--width N); 0: not given
    int Lines = 0;        // --height N; 0: not given
    bool Stretch = false; // exactly Columns x Lines (or the terminal), the aspect not kept
    bool Fit = false;
    bool Exact = false;
    bool Html = false;
    bool Png = false;
    ColourMode Colour = ColourMode::Never;
    ColourDepth Depth = ColourDepth::Auto; // --colour-depth
};

/// Sets the conversion's Columns, MaxLines and Colours for the layout, and gives the depth of
/// its colours. `toTerminal`: the text goes to standard output and that is a terminal, which
/// text fits unasked and where auto colour and depth ask the terminal.
ColourDepth LayOutArt(const ArtLayout& layout, bool toTerminal, ConversionOptions& conversion);
