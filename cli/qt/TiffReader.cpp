#include "TiffReader.h"

#include "CliMessages.h"
#include "Exception.h"
#include "Limits.h"
#include "SysUtils.h"

#include <QTransform>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace {

// The file's bytes, which libtiff reads through these callbacks. They are also given to it as
// mapped: libtiff 4.5 reads tiles of separate planes wrong a piece at a time ("Invalid tile
// byte count"), and right from a map.
struct Source {
    const ByteArray& Bytes;
    toff_t At = 0;
};

tmsize_t Read(thandle_t handle, void* to, tmsize_t size) {
    Source& source = *static_cast<Source*>(handle);
    const toff_t left = source.Bytes.size() - std::min<toff_t>(source.At, source.Bytes.size());
    const size_t count = static_cast<size_t>(std::min<toff_t>(left, static_cast<toff_t>(size)));
    std::memcpy(to, source.Bytes.data() + source.At, count);
    source.At += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t Write(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    Source& source = *static_cast<Source*>(handle);
    const toff_t base = whence == SEEK_CUR   ? source.At
                        : whence == SEEK_END ? source.Bytes.size()
                                             : 0;
    source.At = base + offset;
    return source.At;
}

int Close(thandle_t) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return static_cast<Source*>(handle)->Bytes.size();
}

int Map(thandle_t handle, void** base, toff_t* size) {
    const ByteArray& bytes = static_cast<Source*>(handle)->Bytes;
    *base = const_cast<uint8_t*>(bytes.data());
    *size = bytes.size();
    return 1;
}

void Unmap(thandle_t, void*, toff_t) {}

// libtiff's first error, kept for the message; its warnings are of no use to a script.
int KeepError(TIFF*, void* data, const char*, const char* format, va_list arguments) {
    std::string& error = *static_cast<std::string*>(data);
    if (error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        error = text;
    }
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

[[noreturn]] void Invalid(const std::string& reason) {
    throw EInvalidGraphic(
        Format(TiffInvalidFormat, reason.empty() ? TiffUnreadableMessage : reason.c_str()));
}

// As Qt turns a picture by its orientation (the EXIF values, which TIFF's tag shares): mirrored
// or flipped first, then turned a quarter clockwise where the value says so.
QImage Turned(QImage image, int orientation) {
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
        return image.mirrored(true, false);
    case ORIENTATION_BOTRIGHT:
        return image.mirrored(true, true);
    case ORIENTATION_BOTLEFT:
        return image.mirrored(false, true);
    case ORIENTATION_LEFTTOP:
        return image.mirrored(false, true).transformed(QTransform().rotate(90));
    case ORIENTATION_RIGHTTOP:
        return image.transformed(QTransform().rotate(90));
    case ORIENTATION_RIGHTBOT:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case ORIENTATION_LEFTBOT:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The file opened for reading, libtiff's first error kept in `error`, or nothing.
std::unique_ptr<TIFF, TiffCloser> Open(Source& source, std::string& error) {
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &error);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    // No single buffer larger than the largest picture at 16 bits for each of four samples,
    // so that a tag or a strip claiming gigabytes is refused rather than allocated.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(),
                                        static_cast<tmsize_t>(MaxPicturePixels() * 8 + (1 << 20)));
    return std::unique_ptr<TIFF, TiffCloser>(TIFFClientOpenExt(
        "TIFF", "r", &source, Read, Write, Seek, Close, Size, Map, Unmap, options.get()));
}

} // namespace

QImage ReadTiffRgba(const ByteArray& bytes, bool upright) {
    std::string error;
    Source source{bytes};
    const std::unique_ptr<TIFF, TiffCloser> tiff = Open(source, error);
    if (!tiff)
        Invalid(error);
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!PictureSizeAllowed(width, height))
        PictureTooLarge("TIFF image", width, height);
    const int64_t size = static_cast<int64_t>(bytes.size());
    if (!HeldPictureAllowed(width, height, size))
        PictureTooLargeForItsData("TIFF image", width, height, size);
    if (width == 0 || height == 0)
        Invalid("its picture has no pixels");
    char message[1024] = "";
    TIFFRGBAImage rgba{};
    if (!TIFFRGBAImageOK(tiff.get(), message) || !TIFFRGBAImageBegin(&rgba, tiff.get(), 1, message))
        Invalid(message);
    // As stored: libtiff flips nothing when the orientation asked for is the file's own.
    rgba.req_orientation = rgba.orientation;
    QImage image(static_cast<int>(width), static_cast<int>(height),
                 QImage::Format_ARGB32_Premultiplied);
    const bool read =
        !image.isNull() &&
        TIFFRGBAImageGet(&rgba, reinterpret_cast<uint32_t*>(image.bits()), width, height) != 0;
    const int orientation = rgba.orientation;
    TIFFRGBAImageEnd(&rgba);
    if (!read)
        Invalid(error);
    // libtiff gives red, green, blue, alpha in increasing bytes, premultiplied; Qt's ARGB32
    // holds them as a number, blue in the lowest byte.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba(static_cast<int>(TIFFGetR(row[x])), static_cast<int>(TIFFGetG(row[x])),
                           static_cast<int>(TIFFGetB(row[x])), static_cast<int>(TIFFGetA(row[x])));
    }
    return upright ? Turned(std::move(image), orientation) : image;
}
