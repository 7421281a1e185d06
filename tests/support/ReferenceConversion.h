#pragma once
// The conversion written out plainly over whole pictures, the way it was first specified: a
// working 32-bit bitmap stretched in place through a table, then each cell's greys summed.
// Production converts rows as they stream; these are what it must agree with, to the byte.

#include "CharacterRamp.h"
#include "ConversionOptions.h"
#include "RowSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TBitmap;
class TStrings;

/// 0 below 0, 255 above 255, else the value; 64 bits, so that no product overflows first.
uint8_t ReferenceClampByte(int64_t value);

/// The new value of each channel value for a contrast strength, any strength at all.
using ContrastTable = std::array<uint8_t, 256>;
ContrastTable ReferenceContrastTable(int strength);

/// The stretched grey of each pixel of a row through the table, added to `columnSums[x]`.
void ReferenceAddGreys(const uint8_t* row, RowFormat format, const TRGBQuad* palette, int width,
                       const ContrastTable& table, uint16_t* columnSums);

/// Makes the bitmap 32 bits per pixel and stretches every pixel in place, fourth bytes left
/// alone. Fails with "Scan line index out of range" for a bitmap of fewer than two rows,
/// before any pixel changes.
void ReferenceAdjustContrast(TBitmap& bitmap, int strength);

/// Replaces the target's lines with the bitmap's text, height / 14 lines of width / 7
/// characters. Makes the bitmap 32 bits per pixel, never changes a pixel; with no bitmap the
/// target ends up empty. Fails with "Scan line index out of range" for fewer than two rows,
/// after the target has been cleared.
void ReferenceBitmapToText(TBitmap* bitmap, TStrings& target, const uint8_t* ramp = CharRamp);

/// The mean colour of each cell as 0xRRGGBB (each channel rounded to nearest), rows of cells
/// top first. Makes the bitmap 32 bits per pixel, never changes a pixel.
std::vector<uint32_t> ReferenceCellColours(TBitmap& bitmap);

/// The bitmap scaled to width x height by the row resampler, as a new 32-bit bitmap; an empty
/// bitmap as it is. Fails with the picture-size limit's message when the target is too large.
TBitmap ReferenceResampleBitmap(const TBitmap& source, int width, int height);

/// A picture file converted as the command line converts it: the kind by the extension, a BMP
/// whose rows can be read streamed from the file, a JPEG converted while it decodes, any other
/// kind loaded and converted on the bitmap path.
ConversionResult ReferenceConvertPictureFile(const std::string& fileName,
                                             const ConversionOptions& options = {});
