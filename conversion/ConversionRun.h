#pragma once
// The whole conversion of a picture to text, as the text page shows it.

#include "Strings.h"

class TPicture;
class TRowSource;

/// The filter index that selects the JPEG path; every other value takes the bitmap path.
constexpr int JpegFilterIndex = 1;
/// The strength of the contrast stretch in front of the cell sampling.
constexpr int ConversionContrast = 40;

struct ConversionResult {
    int Width = 0; // the picture's size in pixels, which the text control takes
    int Height = 0;
    TStringList Lines;
};

/// Reads the picture's pixels (through a JPEG holder on the JPEG path) row by row, stretches
/// their contrast and samples the cells. The picture itself is never changed nor copied:
/// bitmaps and decoded JPEGs are read in place, other kinds are drawn into a bitmap first. Fails
/// with the decoder's error, "Cannot assign a %s to a TJPEGImage" for a picture the JPEG path
/// cannot take, or "Scan line index out of range" for a picture of fewer than two rows.
ConversionResult RunConversion(const TPicture& picture, int filterIndex);

/// The same conversion of rows from a source, such as a decoder streaming a file.
ConversionResult RunConversion(TRowSource& rows);
