#pragma once
// A `tessaro-cli convert` command line read into what it asks for, with all its rules.

#include "ConvertOptions.h"
#include "OptionParser.h"

#include <string>

/// Reads the options of a well-formed line; the text of a usage error, or empty.
std::string ReadConvertOptions(const ParsedLine& line, ConvertOptions& options);
