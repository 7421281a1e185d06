#pragma once
// Whether the terminal shows light text on a dark background, which decides the characters:
// on a dark background a white cell needs the densest character, on a light one a space.

#include <string>

/// From the terminal's answer to the background colour query (ESC ] 11 ; ? ST), as
/// "ESC ] 11 ; rgb:RRRR/GGGG/BBBB" and its terminator, with 1 to 4 hex digits a channel; empty
/// when it gave none. Else from COLORFGBG ("FG;BG", or "FG;X;BG"; null when unset), whose
/// background colour 7 or 9 to 15 is light and any other number dark. Else dark, as most
/// terminals are.
bool BackgroundIsDark(const std::string& answer, const char* colorFgBg);

/// Asks the controlling terminal for its background colour, at most once a run, and decides as
/// BackgroundIsDark does. Everything the terminal sends up to its answer to the device
/// attributes query, which follows, is read and not shown; a terminal that answers nothing
/// costs a second. A terminal that TERM says is dumb, or none, is not asked.
bool TerminalBackgroundIsDark();
