#pragma once

#include "Output.h"

#include <string>

struct ConvertOptions {
    std::string Picture; // empty: the built-in picture
    std::string OutputPath;
    TextEncoding Encoding = TextEncoding::Utf8;
};

/// Loads the picture through the picture registry, converts it as the text page does, and
/// writes the text. Throws on any failure, having written nothing.
void RunConvertCommand(const ConvertOptions& options);
