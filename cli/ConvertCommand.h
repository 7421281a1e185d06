#pragma once

#include "ArtOptions.h"
#include "Output.h"

#include <string>

struct ConvertOptions {
    std::string Picture; // empty: the built-in picture
    std::string OutputPath;
    TextEncoding Encoding = TextEncoding::Utf8;
    ArtOptions Art;
};

/// Loads the picture through the picture registry, converts it as the text page does, and
/// writes the text, or the page or picture the art options ask for. Throws on any failure,
/// having written nothing.
void RunConvertCommand(const ConvertOptions& options);
