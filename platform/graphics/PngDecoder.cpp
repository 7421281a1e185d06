#include "PngDecoder.h"

#include <cstring>
#include <png.h>

namespace {

struct MemorySource {
    const uint8_t* Data;
    size_t Size;
    size_t Position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source->Size - source->Position)
        png_error(png, "truncated");
    std::memcpy(out, source->Data + source->Position, count);
    source->Position += count;
}

// libpng's default handlers print "libpng error: ..." on stderr; the caller says what failed.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Every libpng call and its longjmp stay inside this function, which owns no object with a
// destructor; `image` lives in the caller.
bool Decode(png_structp png, png_infop info, MemorySource& source, int maxSide, QImage& image) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(maxSide) ||
        height > static_cast<png_uint_32>(maxSide))
        return false;
    // Whatever the file holds becomes 8-bit blue, green, red, alpha, the bytes of ARGB32.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        return false;
    image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, image.scanLine(static_cast<int>(y)), nullptr);
    png_read_end(png, nullptr);
    return true;
}

} // namespace

QImage DecodePng(const uint8_t* data, size_t size, int maxSide) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct(png);
    MemorySource source{data, size, 0};
    QImage image;
    const bool ok = info != nullptr && Decode(png, info, source, maxSide, image);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return ok ? image : QImage();
}
