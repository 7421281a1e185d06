#pragma once
// The whole conversion of a picture to text, as the text page shows it.

#include "Strings.h"

class TPicture;

/// The open dialog's filter indexes: the first filter selects the JPEG path, every other value
/// the bitmap path. The order of the dialog's filter string defines both numbers.
constexpr int JpegFilterIndex = 1;
constexpr int BitmapFilterIndex = 2;
/// The strength of the contrast stretch in front of the cell sampling.
constexpr int ConversionContrast = 40;

struct ConversionResult {
    int Width = 0; // the picture's size in pixels, which the text control takes
    int Height = 0;
    TStringList Lines;
};

/// Copies the picture into a working bitmap (through a JPEG holder on the JPEG path), stretches
/// its contrast and samples its cells. The picture itself is never changed. Fails with the
/// decoder's error, "Cannot assign a %s to a TJPEGImage" for a picture the JPEG path cannot
/// take, or "Scan line index out of range" for a picture of fewer than two rows.
ConversionResult RunConversion(const TPicture& picture, int filterIndex);
