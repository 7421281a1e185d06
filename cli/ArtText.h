#pragma once
// Converted text art as it is written out, the same for the full program and the quick
// conversion: a web page, coloured lines or plain lines.

#include "ConversionOptions.h"
#include "HtmlPage.h"
#include "Output.h"

#include <string>

/// The title of a picture's page: its file name without the folders, "Tessaro" for the
/// built-in picture ("").
std::string PageTitle(const std::string& picture);

/// The page `page` describes when it is given, else the lines, each character in its cell's
/// colour when `colours`.
std::string EncodeArtText(const ConversionResult& result, bool colours, const HtmlStyle* page,
                          TextEncoding encoding);
