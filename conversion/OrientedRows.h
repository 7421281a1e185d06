#pragma once
// A source's rows turned or mirrored as an EXIF orientation says, so that the picture converts
// upright. Mirroring works row by row and a flip reads the rows as coming bottom row first,
// both as they arrive; a quarter turn needs every row first, so it holds the picture.

#include "RowSource.h"

#include <memory>

/// The rows of `rows` as orientation `orientation` (2 to 8, see JpegOrientation) shows them;
/// `rows` has to live as long as the source made.
std::unique_ptr<RowSource> OrientedRows(RowSource& rows, int orientation);
