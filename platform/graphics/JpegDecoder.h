#pragma once
// The libjpeg calls behind TJPEGImage. libjpeg reports fatal errors by calling back into us;
// they are turned into a longjmp inside the decoder and into an exception only after every
// libjpeg frame has returned.

#include "Bitmap.h"

struct JpegHeader {
    int Width = 0;
    int Height = 0;
};

/// Reads the headers. Throws EJPEG ("JPEG error #%d") on any libjpeg error, explained with
/// libjpeg's own text ("JPEG error #53 (Not a JPEG file: starts with 0x89 0x50)").
JpegHeader ReadJpegHeader(const uint8_t* data, size_t size);

/// Decodes the whole picture with the fixed settings (see TJPEGImage).
TPixelStore DecodeJpeg(const uint8_t* data, size_t size, bool quantizeColour);
