#pragma once
// What fontconfig draws a family with, asked without any GUI library, so that a program that
// never loads one can still tell which font file a name stands for.

#include <string>

struct FontMatch {
    std::string Family; // the installed family fontconfig chose
    std::string File;
};

/// The face fontconfig gives for `family` in its regular style; an empty family gives its
/// fallback for any name. Both fields are empty when fontconfig has no font at all.
FontMatch MatchFontFamily(const std::string& family);

/// The family a stored design's Windows font name stands for on this system: "Tahoma" is
/// DejaVu Sans and "Courier New" Liberation Mono, which has the same metrics; any other name
/// stands for itself.
std::string InstalledFamilyFor(const std::string& family);
