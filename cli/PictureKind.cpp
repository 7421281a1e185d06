#include "PictureKind.h"

#include "LittleEndian.h"

#include <QBuffer>
#include <QImageReader>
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

} // namespace

SniffedKind SniffPictureKind(const ByteArray& bytes) {
    const PictureKind own = OwnKind(bytes);
    if (own != PictureKind::Unknown)
        return {own, {}};
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return {};
    // Qt's readers of our own kinds are laxer about signatures; such a file still goes to our
    // decoder, so that JPEG files keep the JPEG path and every kind has one set of messages.
    if (format == "jpeg" || format == "jpg")
        return {PictureKind::Jpeg, {}};
    if (format == "bmp")
        return {PictureKind::Bitmap, {}};
    if (format == "gif")
        return {PictureKind::Gif, {}};
    if (format == "ico" || format == "cur")
        return {PictureKind::Icon, {}};
    return {PictureKind::QtImage, format};
}
