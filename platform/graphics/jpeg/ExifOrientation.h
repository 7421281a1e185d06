#pragma once
// The orientation a camera records in a JPEG's EXIF data: how the stored picture has to be
// turned or mirrored to show upright.

#include <cstddef>
#include <cstdint>

/// The EXIF orientation (1 as stored, 2 mirrored, 3 turned half round, 4 flipped, 5 mirrored
/// and turned a quarter anticlockwise, 6 turned a quarter clockwise, 7 mirrored and turned a
/// quarter clockwise, 8 turned a quarter anticlockwise) of the JPEG data that `head` starts,
/// read from the markers before the picture's data; 1 when it names none or is damaged.
int JpegOrientation(const uint8_t* head, size_t size);
