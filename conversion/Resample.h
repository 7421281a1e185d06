#pragma once
// A whole bitmap scaled as the conversion scales the rows it reads.

#include "RowResampler.h"

class TBitmap;

/// The bitmap scaled to width x height, as a new 32-bit bitmap; an empty bitmap as it is.
/// Fails with the picture-size limit's message when the target is too large.
TBitmap ResampleBitmap(const TBitmap& source, int width, int height);
