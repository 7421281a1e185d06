#pragma once
// The whole conversion of a picture to text, as the text page shows it.

#include "ConversionOptions.h"
#include "StreamedConversion.h"

class TPicture;

/// Reads the picture's pixels (through a JPEG holder on the JPEG path) row by row, stretches
/// their contrast and samples the cells. The picture itself is never changed nor copied:
/// bitmaps and decoded JPEGs are read in place, other kinds are drawn into a bitmap first;
/// only a scaling width makes a working copy. Fails with the decoder's error,
/// "Cannot assign a %s to a TJPEGImage" for a picture the JPEG path cannot take, or "Scan line
/// index out of range" for a picture of fewer than two rows.
ConversionResult RunConversion(const TPicture& picture, DecodePath path,
                               const ConversionOptions& options = {});
