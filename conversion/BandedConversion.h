#pragma once
// Converting a picture that draws itself a band of rows at a time (metafiles, GIF screens), so
// that a small file whose header claims a huge frame costs a band of memory, not the frame.

#include "ConversionOptions.h"

class TGraphic;

/// The rows of one band for a picture `width` pixels wide: a multiple of the cell height,
/// about 16 MB of 32-bit pixels, at least one cell high.
int BandRows(int width);

/// Gives what RunConversion gives on the bitmap path, drawing the picture band by band through
/// TGraphic::DrawRows and never holding it whole. False, having done nothing, for a picture that
/// only draws whole or has no pixels. Fails as the bitmap path does, and with "Out of memory".
/// `bandRows` (a multiple of the cell height) overrides BandRows for tests.
bool ConvertInBands(const TGraphic& graphic, const ConversionOptions& options,
                    ConversionResult& result, int bandRows = 0);
