#pragma once
// A picture that draws itself a band of rows at a time (metafiles, GIF screens), converted from
// its drawn rows without a whole-picture fallback, so that a test sees the banded drawing
// itself; RunConversion does the same for any picture.

#include "ConversionOptions.h"

class TGraphic;

/// What RunConversion gives on the bitmap path, from DrawnRows(graphic, bandRows). False,
/// having done nothing, for a picture that only draws whole or has no pixels.
bool ConvertInBands(const TGraphic& graphic, const ConversionOptions& options,
                    ConversionResult& result, int bandRows = 0);
