#pragma once
// Text art as a picture: every character drawn in its font in its own 7 x 14 pixel cell.

#include "Strings.h"

#include <QFont>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

/// A picture of columns * 7 x lines * 14 pixels, `columns` being the longest line's length.
/// Dark text on white, or light text on black when `dark`; with `colours` (one 0xRRGGBB per
/// character, line by line) each character takes its colour instead. A glyph is cut at the
/// edges of its cell. Greyscale unless coloured.
QImage RenderTextPicture(const TStrings& lines, const std::vector<uint32_t>& colours,
                         const QFont& font, bool dark);

/// Writes that picture as a PNG file as WriteOutput writes text ("-": standard output), drawn
/// and encoded a line of characters at a time, so the picture is never held whole. Fails with
/// "The text art is empty; there is no picture to write" for a picture without pixels, or the
/// file's error.
void WriteTextPicturePng(const std::string& path, const TStrings& lines,
                         const std::vector<uint32_t>& colours, const QFont& font, bool dark);
