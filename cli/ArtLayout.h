#pragma once
// How the art options fit the text to where it goes: its size, and whether it is coloured.

#include "ConversionOptions.h"

enum class ColourMode { Never, Always, Auto };

struct ArtLayout {
    int Columns = 0; // --columns N; 0: not given
    bool Fit = false;
    bool Exact = false;
    bool Html = false;
    bool Png = false;
    ColourMode Colour = ColourMode::Never;
};

/// Sets the conversion's Columns, MaxLines and Colours for the layout. `toTerminal`: the text
/// goes to standard output and that is a terminal, which text fits unasked and where auto
/// colour asks the terminal.
void LayOutArt(const ArtLayout& layout, bool toTerminal, ConversionOptions& conversion);
