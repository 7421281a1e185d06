#pragma once
// TIFF pictures, read through libtiff's RGBA interface, which takes every kind of TIFF libtiff
// knows (16-bit samples, separate planes, tiles, CMYK, JPEG data in a TIFF and the like)
// without Qt's image plugins.

#include "Files.h"

#include <QImage>

/// The first picture of a TIFF file as premultiplied ARGB, turned as its orientation tag says
/// when `upright`, else as stored. Its size is checked against the picture limit before any
/// pixel is allocated, and libtiff allocates no more than such a picture could need at once.
/// Fails with "TIFF image is not valid: " and libtiff's reason, or as the limit refuses it.
QImage ReadTiffRgba(const ByteArray& bytes, bool upright);
