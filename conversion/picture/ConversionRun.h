#pragma once
// The whole conversion of a picture to text, as the text page shows it.

#include "ConversionOptions.h"
#include "StreamedConversion.h"

class TPicture;

/// The picture's rows as PictureRows reads them on `path`, converted by the row pipeline as
/// every other source is (RunConversion of a row source): the listener, the colours, the
/// progress and shape matching work alike. The picture itself is never changed nor copied.
/// Fails with the decoder's error,
/// "Cannot assign a %s to a TJPEGImage" for a picture the JPEG path cannot take, or "Scan line
/// index out of range" for a picture of fewer than two rows.
ConversionResult RunConversion(const TPicture& picture, DecodePath path,
                               const ConversionOptions& options = {});
