/*
 * Holds the table of picture kinds and answers three questions from it: which kind a file's first
 * bytes start as, which kind a Qt reader name or extension belongs to, and how many bytes of a
 * kind may be read whole. SniffPictureKind tries the rows in table order and takes the first whose
 * Starts test matches. Rows with a null Starts are never sniffed. The table is a function-local
 * static built on the first call, and every SniffedKind that names a row points into it.
 */
#include "PictureKind.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The unit of every read limit, and also the whole limit for bytes of no known kind.
constexpr size_t MiB = size_t{1} << 20;

// The length is checked before the compare, so memcmp never reads past the end. A 2-byte file
// tried against a 3-byte signature fails on 2 >= 3 and is never compared.
bool At(const ByteArray& bytes, size_t offset, const char* signature, size_t size) {
    return bytes.size() >= offset + size &&
           std::memcmp(bytes.data() + offset, signature, size) == 0;
}

bool IsJpeg(const ByteArray& bytes) {
    return At(bytes, 0, "\xFF\xD8\xFF", 3);
}

bool IsBitmap(const ByteArray& bytes) {
    return At(bytes, 0, "BM", 2);
}

bool IsGif(const ByteArray& bytes) {
    return At(bytes, 0, "GIF87a", 6) || At(bytes, 0, "GIF89a", 6);
}

bool IsPlainWmf(const ByteArray& bytes) {
    // Type 1 (memory) or 2 (disk), a header of 9 words, version 1.0 or 3.0.
    if (bytes.size() < 18)
        return false;
    // The header's words are read little-endian at offsets 0, 2 and 4, and the 18-byte minimum
    // covers all of them.
    const uint16_t type = ReadU16(bytes.data());
    const uint16_t version = ReadU16(bytes.data() + 4);
    return (type == 1 || type == 2) && ReadU16(bytes.data() + 2) == 9 &&
           (version == 0x0100 || version == 0x0300);
}

bool IsEmf(const ByteArray& bytes) {
    // The first 32-bit word must be 1 and " EMF" must lie at offset 40; 44 bytes covers both
    // fields.
    return bytes.size() >= 44 && ReadU32(bytes.data()) == 1 && At(bytes, 40, " EMF", 4);
}

bool IsMetafile(const ByteArray& bytes) {
    // Accepts a fixed four-byte signature, or either plain form.
    return At(bytes, 0, "\xD7\xCD\xC6\x9A", 4) || IsPlainWmf(bytes) || IsEmf(bytes);
}

bool IsIcon(const ByteArray& bytes) {
    // Reserved 0, type 1 (icon) or 2 (cursor), at least one entry.
    if (bytes.size() < 6 || ReadU16(bytes.data()) != 0)
        return false;
    const uint16_t type = ReadU16(bytes.data() + 2);
    // The entry count at offset 4 must be nonzero, so an empty directory is not taken for an icon.
    return (type == 1 || type == 2) && ReadU16(bytes.data() + 4) > 0;
}

bool IsPng(const ByteArray& bytes) {
    return At(bytes, 0, "\x89PNG\r\n\x1A\n", 8);
}

bool IsTiff(const ByteArray& bytes) {
    return At(bytes, 0, "II*\0", 4) || At(bytes, 0, "MM\0*", 4);
}

bool IsWebp(const ByteArray& bytes) {
    // "RIFF" alone also starts other containers, so "WEBP" must follow at offset 8, after the
    // 4-byte field in between.
    return At(bytes, 0, "RIFF", 4) && At(bytes, 8, "WEBP", 4);
}

// "P1" to "P6" and a space: the plain and the raw form of each of the three.
template <char Plain> bool IsNetpbm(const ByteArray& bytes) {
    // For IsNetpbm<'1'>, bytes[1] may be '1' or '4', since Plain + 3 gives the raw form's digit.
    return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == Plain || bytes[1] == Plain + 3) &&
           std::isspace(bytes[2]);
}

bool IsXpm(const ByteArray& bytes) {
    return At(bytes, 0, "/* XPM */", 9);
}

bool IsIcns(const ByteArray& bytes) {
    return At(bytes, 0, "icns", 4);
}

} // namespace

// A lookup that scans rows stops at its first match, so a row's position decides which kind wins.
const std::vector<PictureFormat>& PictureFormats() {
    using D = PictureDecoder;
    using K = PictureKind;
    // The class library's decoders run in the child as in the window program; the kinds Qt's
    // image plugins read need the package Debian ships them in.
    static const char* const Own = "the window program's decoders";
    static const char* const Plugins = "Qt's image plugins";
    // Each row's last field is its MostBytes. For the bitmap, 2^28 pixels times 4 bytes is 2^30
    // bytes, or 1024 MiB, and one more MiB is the margin for headers.
    static const std::vector<PictureFormat> formats{
        {K::Jpeg,
         "JPEG",
         "",
         {"jpg", "jpeg", "jpe", "jfif"},
         IsJpeg,
         D::Jpeg,
         "libjpeg",
         nullptr,
         256 * MiB},
        // On standard input a bitmap may hold 2^28 pixels of 32 bits.
        {K::Bitmap,
         "bitmap",
         "",
         {"bmp", "dib"},
         IsBitmap,
         D::BitmapBands,
         Own,
         nullptr,
         1024 * MiB + MiB},
        {K::Gif, "GIF", "", {"gif"}, IsGif, D::Child, Own, nullptr, 256 * MiB},
        {K::Metafile,
         "metafile",
         "",
         {"wmf", "emf"},
         IsMetafile,
         D::Child,
         Own,
         nullptr,
         256 * MiB},
        {K::Icon, "icon", "", {"ico", "cur"}, IsIcon, D::Child, Own, nullptr, 64 * MiB},
        {K::QtImage, "PNG", "png", {"png"}, IsPng, D::Child, "Qt", nullptr, 512 * MiB},
        {K::QtImage,
         "TIFF",
         "tiff",
         {"tif", "tiff"},
         IsTiff,
         D::Child,
         "libtiff",
         nullptr,
         512 * MiB},
        {K::QtImage,
         "WebP",
         "webp",
         {"webp"},
         IsWebp,
         D::Child,
         Plugins,
         "qt6-image-formats-plugins",
         512 * MiB},
        {K::QtImage, "PBM", "pbm", {"pbm"}, IsNetpbm<'1'>, D::Child, "Qt", nullptr, 512 * MiB},
        {K::QtImage, "PGM", "pgm", {"pgm"}, IsNetpbm<'2'>, D::Child, "Qt", nullptr, 512 * MiB},
        {K::QtImage,
         "PPM",
         "ppm",
         {"ppm", "pnm"},
         IsNetpbm<'3'>,
         D::Child,
         "Qt",
         nullptr,
         512 * MiB},
        {K::QtImage, "XPM", "xpm", {"xpm"}, IsXpm, D::Child, "Qt", nullptr, 512 * MiB},
        {K::QtImage,
         "ICNS",
         "icns",
         {"icns"},
         IsIcns,
         D::Child,
         Plugins,
         "qt6-image-formats-plugins",
         512 * MiB},
        // Told by Qt from their content.
        {K::QtImage, "XBM", "xbm", {"xbm"}, nullptr, D::Child, "Qt", nullptr, 512 * MiB},
        {K::QtImage,
         "SVG",
         "svg",
         {"svg", "svgz"},
         nullptr,
         D::Child,
         "Qt SVG",
         nullptr,
         512 * MiB},
    };
    return formats;
}

SniffedKind SniffPictureKind(const ByteArray& bytes) {
    // The first matching row wins, in table order.
    for (const PictureFormat& format : PictureFormats())
        if (format.Starts != nullptr && format.Starts(bytes))
            return {format.Kind, format.QtFormat, &format};
    // Unknown, with an empty QtFormat and no row.
    return {};
}

SniffedKind KindOfQtFormat(const std::string& qtFormat) {
    for (const PictureFormat& format : PictureFormats()) {
        // A name matches a row when it is the row's Qt reader or one of its extensions. For
        // example, "jpeg" is the JPEG row's extension, and "pnm" is the PPM row's.
        const bool named =
            qtFormat == format.QtFormat ||
            std::any_of(format.Extensions.begin(), format.Extensions.end(),
                        [&](const char* extension) { return qtFormat == extension; });
        if (!named)
            continue;
        // Kinds with their own decoder are not read by Qt, so no Qt format is passed on.
        if (format.Kind != PictureKind::QtImage)
            return {format.Kind, {}, &format};
        // Keeps the caller's name, not the row's: "pnm" stays "pnm" though the row's reader is
        // "ppm".
        return {format.Kind, qtFormat, &format};
    }
    // No row names it: it is still handed to Qt, with no row, so MostBytesOf gives one MiB.
    return {PictureKind::QtImage, qtFormat, nullptr};
}

size_t MostBytesOf(const SniffedKind& kind) {
    if (kind.Format != nullptr)
        return kind.Format->MostBytes;
    // Nothing starts like a picture: what the decoders need to say so lies in the first bytes.
    return MiB;
}
