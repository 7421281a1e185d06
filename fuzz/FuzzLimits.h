#pragma once
// What the fuzz targets lower the picture limit to: 65,536 pixels, the largest icon entry a
// directory can name. Decoding and converting one costs well under a millisecond, so the fuzzer
// spends its time on the parsing around it; a larger picture is refused as the program refuses
// one past its own limit, before anything is allocated.

#include <cstdint>

constexpr int64_t FuzzPicturePixels = int64_t{1} << 16;

/// Converting costs for every pixel, three or four times over in the convert target (both
/// decode paths, and the streamed conversion it compares): that target takes a sixteenth of
/// the size, still pictures of every shape, a row of 4,096 pixels or 64 rows of 64.
constexpr int64_t FuzzConvertPixels = int64_t{1} << 12;

/// A JPEG's pixels cost most of its run under the fuzzer's instrumentation (the colour and
/// copy loops, compared at every pixel), while what is worth reaching is in its markers and its
/// entropy-coded data: that target takes a quarter of the size, 128 x 128, larger than any of
/// its seeds.
constexpr int64_t FuzzJpegPixels = int64_t{1} << 14;
