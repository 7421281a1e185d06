#pragma once
// What `tessaro-cli convert` was asked to do, parsed from its command line.

#include "ArtOptions.h"
#include "Output.h"

#include <string>
#include <vector>

struct ConvertOptions {
    /// File names as the user typed them (bytes); "-" is standard input. None: standard input
    /// when it is no terminal, else the built-in picture.
    std::vector<std::string> Pictures;
    bool Builtin = false;     // --builtin: the built-in picture, whatever standard input is
    std::string OutputPath;   // -o: one file for the one picture
    std::string OutputFolder; // -d: FOLDER/NAME.txt for each picture
    TextEncoding Encoding = TextEncoding::Utf8;
    int Jobs = 1; // --jobs: pictures converted at once
    /// --orientation auto: pictures turned upright as their camera recorded (EXIF); stored:
    /// as the file stores them, as the window shows them.
    bool Upright = true;
    ArtOptions Art; // columns, ramp, colour, web page or picture output
};
