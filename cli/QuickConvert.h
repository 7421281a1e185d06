#pragma once
// The most common runs, `tessaro-cli convert FILE` of a JPEG or a BMP, done without Qt:
// loading the GUI libraries would cost more than converting a photo.

#include <optional>

/// Converts and prints when the run is one it gives byte for byte as the full program does:
/// the words `convert FILE` with art options DecideQuickRun takes (fonts only from the records
/// the full program kept), FILE a regular file holding a JPEG or a BMP whose rows can be read
/// from it (see PlanBmpRows) that converts without error. On a terminal the text fits it and
/// a long conversion shows the progress bar, as in the full program. Returns the exit code, or
/// nothing, having written nothing and read nothing from standard input, when the full program
/// has to do the run (and report any error its way).
std::optional<int> QuickConvert(int argc, char** argv);
