#pragma once
// The contrast stretch: every colour channel is pushed away from the middle of the scale by
// a percentage, the lower half (0..127) down and the upper half (128..255) up.

#include <array>
#include <cstdint>

class TBitmap;

/// 0 below 0, 255 above 255, else the value. Takes 64 bits, so that products of channel values
/// and strengths fit before they are clamped.
uint8_t ClampByte(int64_t value);

/// The new value of each channel value for a strength.
using ContrastTable = std::array<uint8_t, 256>;
ContrastTable MakeContrastTable(int strength);

/// Stretches `width` 32-bit pixels (blue, green, red, fourth byte) in place; the fourth
/// bytes are left alone.
void StretchRow(uint8_t* pixels, int width, const ContrastTable& table);

/// Makes the bitmap 32 bits per pixel and stretches every pixel with the given strength.
/// Fails with "Scan line index out of range" for a bitmap of fewer than two rows, before any
/// pixel changes.
void AdjustContrast(TBitmap& bitmap, int strength);
