#pragma once
// The names the save dialog proposes for a text, which tessaro-cli's -d gives its files too.
// Bytes in, bytes out: the rule looks only at ASCII separators and dots.

#include <string>

/// The name the save dialog starts with before any picture has been opened.
inline const std::string BuiltinTextName = "Vandel";

/// The proposal for the text of the picture `pictureFileName`: its name without folders and
/// without its last extension, with ".txt".
std::string ProposedTextName(const std::string& pictureFileName);
