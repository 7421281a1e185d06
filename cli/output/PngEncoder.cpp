#include "PngEncoder.h"

#include "CliMessages.h"
#include "Exception.h"
#include "SysUtils.h"

#include <csetjmp>
#include <png.h>

struct PngEncoder::State {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::string Bytes;
    std::string Error;

    ~State() { png_destroy_write_struct(&Png, &Info); }
};

namespace {

using State = PngEncoder::State;

void Append(png_structp png, png_bytep data, size_t count) {
    static_cast<State*>(png_get_io_ptr(png))
        ->Bytes.append(reinterpret_cast<const char*>(data), count);
}

void Flush(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
    static_cast<State*>(png_get_error_ptr(png))->Error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Runs one libpng step; false when libpng jumped out of it with an error. The steps are plain
// C calls, so nothing is left half destroyed by the jump.
template <class Step> bool Guarded(State& state, Step step) {
    if (setjmp(png_jmpbuf(state.Png)))
        return false;
    step();
    return true;
}

void Check(State& state, bool done) {
    if (!done)
        throw Exception(Format(CannotMakePngFormat, state.Error.c_str()));
}

} // namespace

PngEncoder::PngEncoder(int width, int height, bool grey) : FState(std::make_unique<State>()) {
    State& s = *FState;
    s.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, Fail, IgnoreWarning);
    s.Info = s.Png != nullptr ? png_create_info_struct(s.Png) : nullptr;
    if (s.Info == nullptr)
        throw Exception(Format(CannotMakePngFormat, OutOfMemoryMessage));
    Check(s, Guarded(s, [&] {
              png_set_write_fn(s.Png, &s, Append, Flush);
              png_set_IHDR(s.Png, s.Info, static_cast<png_uint_32>(width),
                           static_cast<png_uint_32>(height), 8,
                           grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                           PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
              // Filters buy little on flat paper and repeated glyphs and cost a pass over
              // every row; on the 24 MP benchmark picture, the sub filter gave an 8 % larger
              // file, run-length or Huffman-only coding 8 times larger ones and more time.
              png_set_filter(s.Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
              png_set_compression_level(s.Png, 1);
              png_write_info(s.Png, s.Info);
          }));
}

PngEncoder::~PngEncoder() = default;

void PngEncoder::WriteRow(const uint8_t* row) {
    State& s = *FState;
    Check(s, Guarded(s, [&] { png_write_row(s.Png, row); }));
}

std::string PngEncoder::Finish() {
    State& s = *FState;
    Check(s, Guarded(s, [&] { png_write_end(s.Png, s.Info); }));
    return std::move(s.Bytes);
}
