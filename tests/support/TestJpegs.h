#pragma once
// JPEG files made for the tests by libjpeg itself, in the layouts the decoder must handle.

#include "Files.h"

/// How a test picture is encoded.
struct EncodeSettings {
    int Width;
    int Height;
    int Components;           // 1 or 3
    int HSamp = 2, VSamp = 2; // the first component's sampling; 1, 1 for 4:4:4
    int RestartRows = 0;      // a restart marker every this many MCU rows
    bool Progressive = false;
};

/// A picture that is hard to compress, with edges and shading, encoded by libjpeg with the
/// given layout.
ByteArray EncodeJpeg(const EncodeSettings& settings);

/// The file with a start-of-image marker in the middle of its compressed data: libjpeg decodes
/// a baseline file's rows after it grey and fails when it reads the marker, at the end of the
/// scan.
ByteArray WithSecondStartMarker(ByteArray bytes);
