#pragma once
// The greys shape matching sees: each pixel's luma, 0.299 red + 0.587 green + 0.114 blue, in
// sixteen-bit fixed point and rounded, as libjpeg weighs them. Light and dark as a reader sees
// them (a saturated blue is dark, a yellow light), and what a JPEG keeps as its grey, so that a
// JPEG decoded straight to grey gives the greys its colours give, within a level or so.
#include "RowSource.h"

#include <cstdint>

/// The luma of each of the row's first `width` pixels, into `greys`; Indexed8 rows through
/// `palette`.
void RowLumas(const uint8_t* row, RowFormat format, const TRGBQuad* palette, int width,
              uint8_t* greys);
