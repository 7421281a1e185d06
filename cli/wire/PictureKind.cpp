#include "PictureKind.h"

#include "LittleEndian.h"

#include <cctype>
#include <cstring>

namespace {

bool StartsWith(const ByteArray& bytes, const char* signature, size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), signature, size) == 0;
}

bool IsIcon(const ByteArray& bytes) {
    // Reserved 0, type 1 (icon) or 2 (cursor), at least one entry.
    if (bytes.size() < 6 || ReadU16(bytes.data()) != 0)
        return false;
    const uint16_t type = ReadU16(bytes.data() + 2);
    return (type == 1 || type == 2) && ReadU16(bytes.data() + 4) > 0;
}

bool IsPlainWmf(const ByteArray& bytes) {
    // Type 1 (memory) or 2 (disk), a header of 9 words, version 1.0 or 3.0.
    if (bytes.size() < 18)
        return false;
    const uint16_t type = ReadU16(bytes.data());
    const uint16_t version = ReadU16(bytes.data() + 4);
    return (type == 1 || type == 2) && ReadU16(bytes.data() + 2) == 9 &&
           (version == 0x0100 || version == 0x0300);
}

bool IsEmf(const ByteArray& bytes) {
    return bytes.size() >= 44 && ReadU32(bytes.data()) == 1 &&
           std::memcmp(bytes.data() + 40, " EMF", 4) == 0;
}

PictureKind OwnKind(const ByteArray& bytes) {
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3))
        return PictureKind::Jpeg;
    if (StartsWith(bytes, "BM", 2))
        return PictureKind::Bitmap;
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6))
        return PictureKind::Gif;
    if (StartsWith(bytes, "\xD7\xCD\xC6\x9A", 4) || IsPlainWmf(bytes) || IsEmf(bytes))
        return PictureKind::Metafile;
    if (IsIcon(bytes))
        return PictureKind::Icon;
    return PictureKind::Unknown;
}

// The kinds Qt's plugins read whose files say so in their first bytes.
std::string QtFormatOf(const ByteArray& bytes) {
    const auto at = [&bytes](size_t offset, const char* signature, size_t size) {
        return bytes.size() >= offset + size &&
               std::memcmp(bytes.data() + offset, signature, size) == 0;
    };
    if (at(0, "\x89PNG\r\n\x1A\n", 8))
        return "png";
    if (at(0, "II*\0", 4) || at(0, "MM\0*", 4))
        return "tiff";
    if (at(0, "RIFF", 4) && at(8, "WEBP", 4))
        return "webp";
    if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' &&
        std::isspace(bytes[2]))
        return bytes[1] == '1' || bytes[1] == '4'   ? "pbm"
               : bytes[1] == '2' || bytes[1] == '5' ? "pgm"
                                                    : "ppm";
    if (at(0, "/* XPM */", 9))
        return "xpm";
    if (at(0, "icns", 4))
        return "icns";
    return "";
}

} // namespace

SniffedKind SniffPictureKind(const ByteArray& bytes) {
    const PictureKind own = OwnKind(bytes);
    if (own != PictureKind::Unknown)
        return {own, {}};
    std::string format = QtFormatOf(bytes);
    if (format.empty())
        return {};
    return {PictureKind::QtImage, std::move(format)};
}
