/*
 * Decodes JPEG data in memory with libjpeg. Run drives one decode: libjpeg errors leave through a
 * longjmp back to its setjmp, and every failure becomes an integer code. RunOrThrow turns those
 * codes into exceptions outside libjpeg's frames. A DecodeJob carries the input and collects the
 * header, the pixel store and a scratch row for CMYK. ReadJpegHeader stops after the header, while
 * DecodeJpeg produces 24-bit BGR rows, or 8-bit palette rows for grey pictures or when quantising
 * is asked for.
 */
#include "JpegDecoder.h"

#include "Exception.h"
#include "Limits.h"
#include "SysUtils.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>

namespace {

// A decode stops with one of these besides libjpeg's own codes.
constexpr int OutOfMemoryCode = -1;
constexpr int TooLargeCode = -2;
constexpr int TooManyScansCode = -3;

// A progressive file needs about ten scans; thousands are a sign of a hostile file that would
// keep the decoder busy for a long time.
constexpr int MaxScans = 1000;
// libjpeg's working memory (whole-image coefficient buffers for progressive files).
constexpr long MaxLibjpegMemory = 1536L * 1024 * 1024;

// Base is the first member, so the jpeg_error_mgr pointer that libjpeg holds can be cast back to
// the whole struct in ErrorExit.
struct ErrorManager {
    jpeg_error_mgr Base;
    jmp_buf Jump;
    int Code;
    char Text[JMSG_LENGTH_MAX]; // libjpeg's own words for the error, parameters filled in
};

// As with ErrorManager, Base comes first so CheckProgress can cast libjpeg's pointer back.
struct ProgressMonitor {
    jpeg_progress_mgr Base;
    ErrorManager* Errors;
};

// Records libjpeg's code and its formatted text, then jumps back to Run's setjmp; it never returns
// to libjpeg.
void ErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    errors->Code = errors->Base.msg_code;
    errors->Base.format_message(cinfo, errors->Text);
    longjmp(errors->Jump, 1);
}

// Warnings describe damage that libjpeg decodes around; the picture shows what it could get.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

// libjpeg calls this during decoding, so a file that keeps adding scans is stopped partway
// through.
void CheckProgress(j_common_ptr cinfo) {
    auto* progress = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > MaxScans) {
        progress->Errors->Code = TooManyScansCode;
        longjmp(progress->Errors->Jump, 1);
    }
}

struct DecodeJob {
    const uint8_t* Data;
    size_t Size;
    bool HeaderOnly;
    bool QuantizeColour;
    JpegHeader Header;
    TPixelStore Store;
    std::vector<uint8_t> CmykRow;
};

// Runs between libjpeg calls, so an exception cannot cross libjpeg's frames; it becomes a code.
bool Allocate(DecodeJob& job, int width, int height, TPixelFormat format, bool cmyk) noexcept {
    try {
        job.Store = TPixelStore(width, height, format);
        if (cmyk)
            job.CmykRow.resize(static_cast<size_t>(width) * 4);
        return true;
    } catch (...) {
        return false;
    }
}

void CmykToBgr(const uint8_t* in, uint8_t* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        int c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Adobe writes CMYK inverted, so each stored value is already 255 minus the ink.
        out[3 * x] = static_cast<uint8_t>((y * k + 127) / 255);
        out[3 * x + 1] = static_cast<uint8_t>((m * k + 127) / 255);
        out[3 * x + 2] = static_cast<uint8_t>((c * k + 127) / 255);
    }
}

// Only plain data lives in this frame, so the longjmp skips no destructor.
int Run(DecodeJob& job, char (&text)[JMSG_LENGTH_MAX]) {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    ProgressMonitor progress;
    cinfo.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = ErrorExit;
    errors.Base.emit_message = IgnoreMessage;
    errors.Base.output_message = IgnoreOutput;
    errors.Code = 0;
    errors.Text[0] = '\0';
    // setjmp returns nonzero only after a longjmp. The decompressor is destroyed here and
    // libjpeg's text is copied out before the frame is left.
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::memcpy(text, errors.Text, sizeof text);
        return errors.Code;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = MaxLibjpegMemory;
    progress.Base.progress_monitor = CheckProgress;
    progress.Errors = &errors;
    cinfo.progress = &progress.Base;
    jpeg_mem_src(&cinfo, job.Data, static_cast<unsigned long>(job.Size));
    jpeg_read_header(&cinfo, TRUE);
    // The size is recorded before the limit check, so the too-large message can name it.
    job.Header = {static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return TooLargeCode;
    }
    if (job.HeaderOnly) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }

    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    // CMYK and YCCK files are both requested as CMYK, and each row is converted by CmykToBgr.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo.num_components == 1;
    bool quantize = false;
    if (cmyk) {
        cinfo.out_color_space = JCS_CMYK;
    } else if (grey) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        quantize = true;
    } else if (job.QuantizeColour) {
        cinfo.out_color_space = JCS_RGB;
        quantize = true;
    } else {
        cinfo.out_color_space = JCS_EXT_BGR;
    }
    if (quantize) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 236;
        cinfo.dither_mode = JDITHER_FS;
        // Colour pictures get two-pass quantising; grey ones use a single pass.
        cinfo.two_pass_quantize = grey ? FALSE : TRUE;
    }
    jpeg_start_decompress(&cinfo);

    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    // The store is allocated only after jpeg_start_decompress, because only then are the output
    // sizes known.
    if (!Allocate(job, width, height, quantize ? pf8bit : pf24bit, cmyk)) {
        jpeg_destroy_decompress(&cinfo);
        return OutOfMemoryCode;
    }
    if (quantize) {
        for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
            const int r = cinfo.colormap[0][i];
            // A grey colormap has one component, so its value fills all three channels. Entries
            // are stored blue first.
            const int g = grey ? r : cinfo.colormap[1][i];
            const int b = grey ? r : cinfo.colormap[2][i];
            job.Store.Palette[static_cast<size_t>(i)] = TRGBQuad{
                static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
        }
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        // CMYK rows are decoded into the scratch row and then converted into the store; other rows
        // are written straight into the store.
        JSAMPROW row = cmyk ? job.CmykRow.data() : job.Store.Row(y);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk)
            CmykToBgr(job.CmykRow.data(), job.Store.Row(y), width, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

void RunOrThrow(DecodeJob& job) {
    char text[JMSG_LENGTH_MAX] = "";
    const int code = Run(job, text);
    switch (code) {
    case 0:
        return;
    case OutOfMemoryCode:
        throw EOutOfMemory(OutOfMemoryMessage);
    case TooLargeCode:
        PictureTooLarge("JPEG image", job.Header.Width, job.Header.Height);
    case TooManyScansCode:
        throw EJPEG(Format("JPEG image is not valid: more than %d scans", MaxScans));
    default:
        // The short message gives only the number, and the explanation adds libjpeg's own words.
        throw EJPEG(Format("JPEG error #%d", code), Format("JPEG error #%d (%s)", code, text));
    }
}

} // namespace

JpegHeader ReadJpegHeader(const uint8_t* data, size_t size) {
    // HeaderOnly makes Run return right after the size check, so no pixel store is made.
    DecodeJob job{data, size, true, false, {}, {}, {}};
    RunOrThrow(job);
    return job.Header;
}

TPixelStore DecodeJpeg(const uint8_t* data, size_t size, bool quantizeColour) {
    DecodeJob job{data, size, false, quantizeColour, {}, {}, {}};
    RunOrThrow(job);
    return std::move(job.Store);
}
