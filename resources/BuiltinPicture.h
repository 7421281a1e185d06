#pragma once
// The picture the main window starts with: a 440 x 611, 24-bit BMP file.

#include "Files.h"

ByteArray BuiltinPictureBytes();
