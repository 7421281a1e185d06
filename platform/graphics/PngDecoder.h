#pragma once
// Decoding the PNG images that icons may hold, with libpng kept quiet: its errors and warnings
// become our result, never lines of its own on stderr.

#include <QImage>
#include <cstddef>
#include <cstdint>

/// Decodes a whole PNG file held in memory into a 32-bit ARGB image. Returns a null image when
/// the data is not a PNG libpng can read, or is larger than `maxSide` on either side.
QImage DecodePng(const uint8_t* data, size_t size, int maxSide);
