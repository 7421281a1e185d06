#pragma once
// What the command line needs to know of the terminal it prints to.

#include "AnsiColour.h"

#include <cstdio>
#include <string>

bool IsTerminal(FILE* stream);
/// Whether the file `path` names is a terminal (/dev/stdout or /dev/tty on one).
bool NamesTerminal(const std::string& path);

struct TerminalSize {
    int Columns;
    int Rows;
};

/// The size of the terminal on standard output, else on standard error, else COLUMNS and
/// LINES, else 80 x 24.
TerminalSize CurrentTerminalSize();

/// Whether colour is welcome unasked: not when NO_COLOR is set (to anything but nothing), nor
/// on a terminal that shows none (TERM unset, empty or dumb).
bool TerminalTakesColour();

/// The colours the terminal says it shows: 24 bits when COLORTERM is truecolor or 24bit,
/// 256 when TERM names a 256-colour terminal, else the 16 standard colours.
ColourDepth TerminalColourDepth();
