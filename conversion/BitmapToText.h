#pragma once
// Text art from a bitmap: one character for every 7 x 14 pixel cell, chosen by the cell's mean
// grey level through CharRamp.

#include <cstdint>

class TBitmap;
class TStrings;

constexpr int CellWidth = 7;
constexpr int CellHeight = 14;

/// Grey level (0 black .. 255 white) to a Windows-1252 character.
extern const uint8_t CharRamp[256];

/// Adds the grey, (blue + green + red) / 3, of each pixel of one 32-bit row to the sum of its
/// cell: `columns` cells of CellWidth pixels each.
void AddRowGreys(const uint8_t* pixels, int columns, uint32_t* cellSums);

/// The character of a cell whose greys sum to `sum`, looked up in a 256-entry ramp.
inline uint8_t CellCharacter(uint32_t sum, const uint8_t* ramp = CharRamp) {
    return ramp[(sum / CellWidth) / CellHeight];
}

/// Replaces the target's lines with the bitmap's text: height / 14 lines of width / 7
/// characters. Makes the bitmap 32 bits per pixel, never changes a pixel. With no bitmap the
/// target ends up empty. Fails with "Scan line index out of range" for a bitmap of fewer than
/// two rows, after the target has been cleared. `ramp` is a 256-entry table like CharRamp.
void BitmapToText(TBitmap* bitmap, TStrings& target, const uint8_t* ramp = CharRamp);
