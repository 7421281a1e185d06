#pragma once
// The command line's one conversion of a picture to text: a file, standard input or the
// built-in picture in, the lines of text art out, exactly as the window's text page would show
// them. A JPEG converts while it decodes and a BMP file a band at a time, both here; every
// other kind is decoded into rows by the Qt helper (see QtHelper.h) and converted here alike.

#include "ConversionOptions.h"
#include "Files.h"

#include <string>

/// A picture named on the command line ("-" standard input). `upright`: turned as the
/// orientation its camera recorded says (EXIF), rather than as it is stored. Throws on any
/// failure.
ConversionResult ConvertNamedPicture(const std::string& name, const ConversionOptions& options,
                                     bool upright = false);

/// The bytes of a picture; `name` is used only for its extension when the content names no
/// kind.
ConversionResult ConvertPictureBytes(const std::string& name, const ByteArray& bytes,
                                     const ConversionOptions& options, bool upright = false);

/// The window program's built-in picture, converted.
ConversionResult ConvertBuiltinPicture(const ConversionOptions& options);
