#include "ExifOrientation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t OrientationTag = 0x0112;
// Cameras store the orientation as a SHORT, as the standard asks, or as a LONG or SLONG (some
// Panasonic models); other readers take all three.
enum class TiffType : uint16_t { Short = 3, Long = 4, SignedLong = 9 };

uint16_t Read16(const uint8_t* p, bool bigEndian) {
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1])
                     : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t Read32(const uint8_t* p, bool bigEndian) {
    return bigEndian ? uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]
                     : uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// The orientation in a TIFF structure (the EXIF segment after "Exif\0\0"), from its first IFD.
int TiffOrientation(const uint8_t* tiff, size_t size) {
    if (size < 8)
        return 1;
    const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    if (Read16(tiff + 2, bigEndian) != 42)
        return 1;
    const uint32_t ifd = Read32(tiff + 4, bigEndian);
    if (ifd > size - 2)
        return 1;
    const uint16_t entries = Read16(tiff + ifd, bigEndian);
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t at = ifd + 2 + size_t{12} * i;
        if (at + 12 > size)
            return 1;
        if (Read16(tiff + at, bigEndian) != OrientationTag)
            continue;
        if (Read32(tiff + at + 4, bigEndian) != 1)
            return 1;
        // A value of one count lies in the entry itself, from its first byte.
        int64_t value = 0;
        switch (static_cast<TiffType>(Read16(tiff + at + 2, bigEndian))) {
        case TiffType::Short:
            value = Read16(tiff + at + 8, bigEndian);
            break;
        case TiffType::Long:
            value = Read32(tiff + at + 8, bigEndian);
            break;
        case TiffType::SignedLong:
            value = static_cast<int32_t>(Read32(tiff + at + 8, bigEndian));
            break;
        default:
            return 1;
        }
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

} // namespace

int JpegOrientation(const uint8_t* head, size_t size) {
    if (size < 4 || head[0] != 0xFF || head[1] != 0xD8)
        return 1;
    size_t at = 2;
    while (at + 4 <= size) {
        if (head[at] != 0xFF)
            return 1;
        const uint8_t marker = head[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // The picture's data starts at the start of scan; EXIF comes before it.
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        const size_t length = static_cast<size_t>(head[at + 2] << 8 | head[at + 3]);
        if (length < 2)
            return 1;
        const uint8_t* segment = head + at + 4;
        const size_t segmentSize = std::min(length - 2, size - (at + 4));
        if (marker == 0xE1 && segmentSize >= 6 && std::memcmp(segment, "Exif\0\0", 6) == 0)
            return TiffOrientation(segment + 6, segmentSize - 6);
        at += 2 + length;
    }
    return 1;
}
