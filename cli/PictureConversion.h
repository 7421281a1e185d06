#pragma once
// The command line's one conversion of a picture to text: the bytes of a file in, the lines of
// text art out, exactly as the window's text page would show them.

#include "ConversionRun.h"
#include "Files.h"

#include <string>

/// Loads the picture (see PictureLoader.h) and converts it. `name` is used only for its
/// extension when the content names no kind. Throws on any failure.
ConversionResult ConvertPictureBytes(const std::string& name, const ByteArray& bytes,
                                     const ConversionOptions& options);

/// A picture named on the command line ("-" standard input), read and converted as above;
/// a BMP file is read a band at a time instead of whole where its rows allow.
ConversionResult ConvertNamedPicture(const std::string& name, const ConversionOptions& options);

/// The window program's built-in picture, converted.
ConversionResult ConvertBuiltinPicture(const ConversionOptions& options);
