#pragma once
// What the command line needs to know of the terminal it prints to.

#include <cstdio>

bool IsTerminal(FILE* stream);

struct TerminalSize {
    int Columns;
    int Rows;
};

/// The size of the terminal on standard output, else on standard error, else COLUMNS and
/// LINES, else 80 x 24.
TerminalSize CurrentTerminalSize();

/// Whether the terminal says it shows 24-bit colour: COLORTERM is truecolor or 24bit.
bool TerminalTakesColour();
