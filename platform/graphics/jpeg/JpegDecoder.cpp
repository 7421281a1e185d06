#include "JpegDecoder.h"

#include "Exception.h"
#include "JpegFileSource.h"
#include "JpegSplitRows.h"
#include "JpegWholeImageMemory.h"
#include "Limits.h"
#include "SysUtils.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// A decode stops with one of these besides libjpeg's own codes.
constexpr int TooLargeCode = -2;
constexpr int TooManyScansCode = -3;

// A progressive file needs about ten scans; thousands are a sign of a hostile file that would
// keep the decoder busy for a long time.
constexpr int MaxScans = 1000;
// libjpeg's working memory (whole-image coefficient buffers for progressive files).
constexpr long MaxLibjpegMemory = 1536L * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr Base;
    jmp_buf Jump;
    int Code;
    char Text[JMSG_LENGTH_MAX];         // libjpeg's own words for the error, parameters filled in
    char Warning[JMSG_LENGTH_MAX + 64]; // the first damage decoded around, in the user's words
};

struct ProgressMonitor {
    jpeg_progress_mgr Base;
    ErrorManager* Errors;
};

void ErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    errors->Code = errors->Base.msg_code;
    errors->Base.format_message(cinfo, errors->Text);
    longjmp(errors->Jump, 1);
}

// Warnings describe damage that libjpeg decodes around: the picture shows what it could get,
// grey where the data ran out or broke. The first one is kept for the user, who should know
// that part of the text shows nothing of the picture. Notes that leave every row whole (an
// unknown JFIF revision, an odd ICC profile) are no damage; trace messages are not kept.
void KeepWarning(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level >= 0 || errors->Warning[0] != '\0')
        return;
    const char* damage = nullptr;
    switch (errors->Base.msg_code) {
    case JWRN_JPEG_EOF:
        damage = "the picture ends early";
        break;
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        damage = "the picture's data is damaged";
        break;
    default:
        return;
    }
    char text[JMSG_LENGTH_MAX];
    errors->Base.format_message(cinfo, text);
    std::snprintf(errors->Warning, sizeof errors->Warning, "%s (%s)", damage, text);
}
void IgnoreOutput(j_common_ptr) {}

void CheckProgress(j_common_ptr cinfo) {
    auto* progress = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > MaxScans) {
        progress->Errors->Code = TooManyScansCode;
        longjmp(progress->Errors->Jump, 1);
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

[[noreturn]] void Throw(int code, const JpegHeader& header, const ErrorManager& errors) {
    switch (code) {
    case TooLargeCode:
        PictureTooLarge("JPEG image", header.Width, header.Height);
    case TooManyScansCode:
        throw EJPEG(Format("JPEG image is not valid: more than %d scans", MaxScans));
    default:
        throw EJPEG(Format(JpegErrorFormat, code),
                    Format("JPEG error #%d (%s)", code, errors.Text));
    }
}

} // namespace

// libjpeg's state, at a fixed address for the error and progress callbacks.
struct JpegRowSource::State {
    jpeg_decompress_struct Info;
    ErrorManager Errors;
    ProgressMonitor Progress;
    bool Created = false;
    bool Cmyk = false;
    std::vector<uint8_t> CmykRow;
    JpegFileSource File;               // when reading from a file
    JpegWholeImageMemory Coefficients; // after Info: unmapped once libjpeg is done with it

    State() {
        Info.err = jpeg_std_error(&Errors.Base);
        Errors.Base.error_exit = ErrorExit;
        Errors.Base.emit_message = KeepWarning;
        Errors.Base.output_message = IgnoreOutput;
        Errors.Code = 0;
        Errors.Text[0] = '\0';
        Errors.Warning[0] = '\0';
        Progress.Base.progress_monitor = CheckProgress;
        Progress.Errors = &Errors;
    }
    ~State() {
        if (Created)
            jpeg_destroy_decompress(&Info);
    }
};

namespace {

// Each of these frames holds only plain data, so a longjmp out of libjpeg skips no destructor;
// the error code comes back as the return value.

// Reads from `file` when it is given, else from the `size` bytes at `data`.
int OpenJpeg(jpeg_decompress_struct& info, ErrorManager& errors, jpeg_progress_mgr& progress,
             JpegWholeImageMemory& coefficients, bool& created, const uint8_t* data, size_t size,
             JpegFileSource* file, JpegHeader& header) {
    if (setjmp(errors.Jump))
        return errors.Code;
    jpeg_create_decompress(&info);
    created = true;
    info.mem->max_memory_to_use = MaxLibjpegMemory;
    coefficients.Install(info);
    info.progress = &progress;
    if (file != nullptr)
        info.src = &file->Base;
    else
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    header = {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    return 0;
}

// The settings TJPEGImage decodes with.
int StartJpeg(jpeg_decompress_struct& info, ErrorManager& errors, bool quantizeColour,
              int scaleDenominator, bool lumaOnly, bool& cmyk, bool& quantize) {
    if (setjmp(errors.Jump))
        return errors.Code;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(scaleDenominator);
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool grey = info.num_components == 1;
    quantize = false;
    if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else if (grey || lumaOnly) {
        info.out_color_space = JCS_GRAYSCALE;
        quantize = !lumaOnly;
    } else if (quantizeColour) {
        info.out_color_space = JCS_RGB;
        quantize = true;
    } else {
        info.out_color_space = JCS_EXT_BGR;
    }
    if (quantize) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
        info.dither_mode = JDITHER_FS;
        info.two_pass_quantize = grey ? FALSE : TRUE;
    }
    jpeg_start_decompress(&info);
    return 0;
}

int ReadJpegRows(jpeg_decompress_struct& info, ErrorManager& errors, uint8_t* const* rows,
                 int count, uint8_t* cmykRow) {
    if (setjmp(errors.Jump))
        return errors.Code;
    for (int done = 0; done < count;) {
        if (cmykRow != nullptr) {
            JSAMPROW row = cmykRow;
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                return JERR_INPUT_EOF;
            ++done;
            CmykToBgr(cmykRow, rows[done - 1], static_cast<int>(info.output_width),
                      info.saw_Adobe_marker);
            continue;
        }
        // libjpeg's rows are uint8_t pointers too; it writes through them and only reads the
        // array itself.
        auto* next = const_cast<JSAMPARRAY>(rows + done);
        const auto read = jpeg_read_scanlines(&info, next, static_cast<JDIMENSION>(count - done));
        // A source in memory never suspends; no rows would leave rows unwritten.
        if (read == 0)
            return JERR_INPUT_EOF;
        done += static_cast<int>(read);
    }
    if (info.output_scanline >= info.output_height)
        jpeg_finish_decompress(&info);
    return 0;
}

int SkipJpegRows(jpeg_decompress_struct& info, ErrorManager& errors, int count) {
    if (setjmp(errors.Jump))
        return errors.Code;
    jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(count));
    return 0;
}

// Where a regular file starts, so that a second decoder can read it again; -1 for a pipe.
long long RereadableStart(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long long>(::lseek(fd, 0, SEEK_CUR));
}

} // namespace

JpegRowSource::JpegRowSource(const uint8_t* data, size_t size, const JpegRowSettings& settings)
    : FState(std::make_unique<State>()), FData(data), FSize(size), FSettings(settings) {
    Start(data, size, nullptr);
}

namespace {

JpegRowSettings StreamedFile(bool lumaOnly) {
    JpegRowSettings settings;
    settings.Holding = JpegHolding::Streamed;
    settings.LumaOnly = lumaOnly;
    return settings;
}

} // namespace

JpegRowSource::JpegRowSource(int fd, bool lumaOnly)
    : FState(std::make_unique<State>()), FFd(fd), FFileStart(RereadableStart(fd)),
      FSettings(StreamedFile(lumaOnly)) {
    InitJpegFileSource(FState->File, fd);
    Start(nullptr, 0, &FState->File);
}

JpegRowSource::JpegRowSource(int fd, long long offset, bool lumaOnly)
    : FState(std::make_unique<State>()), FFd(fd), FFileStart(offset),
      FSettings(StreamedFile(lumaOnly)) {
    InitJpegFileSource(FState->File, fd, offset);
    Start(nullptr, 0, &FState->File);
}

void JpegRowSource::Start(const uint8_t* data, size_t size, JpegFileSource* file) {
    State& s = *FState;
    if (const int code = OpenJpeg(s.Info, s.Errors, s.Progress.Base, s.Coefficients, s.Created,
                                  data, size, file, FHeader))
        Throw(code, FHeader, s.Errors);
    // Before libjpeg allocates for the picture (a progressive one's coefficients are held).
    if (FSettings.Holding == JpegHolding::Whole) {
        if (!PictureSizeAllowed(FHeader.Width, FHeader.Height))
            Throw(TooLargeCode, FHeader, s.Errors);
    } else if (const long long bytes = DataBytes();
               !StreamedPictureAllowed(FHeader.Width, FHeader.Height, bytes)) {
        StreamedPictureTooLarge("JPEG image", FHeader.Width, FHeader.Height, bytes);
    } else if (jpeg_has_multiple_scans(&s.Info) &&
               !HeldPictureAllowed(FHeader.Width, FHeader.Height, std::max(bytes, 0LL))) {
        // A file of several scans (progressive) is read whole before its first row comes: its
        // coefficients, two bytes for every sample, are held as a held picture's pixels are,
        // so a few kilobytes may not ask for hundreds of megabytes of them.
        HeldPictureTooLarge("JPEG image", FHeader.Width, FHeader.Height, bytes);
    }
    bool quantize = false;
    if (const int code =
            StartJpeg(s.Info, s.Errors, FSettings.QuantizeColour, FSettings.ScaleDenominator,
                      FSettings.LumaOnly, s.Cmyk, quantize))
        Throw(code, FHeader, s.Errors);
    FWidth = static_cast<int>(s.Info.output_width);
    FHeight = static_cast<int>(s.Info.output_height);
    // Lumas come as indices into a palette of every grey.
    const bool lumas = !quantize && s.Info.out_color_space == JCS_GRAYSCALE;
    FFormat = quantize || lumas ? RowFormat::Indexed8 : RowFormat::Bgr24;
    if (s.Cmyk)
        s.CmykRow.resize(static_cast<size_t>(FWidth) * 4);
    if (lumas)
        for (int i = 0; i < 256; ++i)
            FPalette[static_cast<size_t>(i)] = TRGBQuad{
                static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    if (!quantize)
        return;
    const bool grey = s.Info.out_color_components == 1;
    for (int i = 0; i < s.Info.actual_number_of_colors; ++i) {
        const int r = s.Info.colormap[0][i];
        const int g = grey ? r : s.Info.colormap[1][i];
        const int b = grey ? r : s.Info.colormap[2][i];
        FPalette[static_cast<size_t>(i)] =
            TRGBQuad{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
    }
}

JpegRowSource::~JpegRowSource() = default;

long long JpegRowSource::DataBytes() const {
    if (FData != nullptr || FFd < 0)
        return static_cast<long long>(FSize);
    struct stat info {};
    if (FFileStart < 0 || ::fstat(FFd, &info) != 0)
        return -1;
    return static_cast<long long>(info.st_size) - FFileStart;
}

void JpegRowSource::ReadInto(uint8_t* const* rows, int count) {
    State& s = *FState;
    if (const int code =
            ReadJpegRows(s.Info, s.Errors, rows, count, s.Cmyk ? s.CmykRow.data() : nullptr))
        Throw(code, FHeader, s.Errors);
}

bool JpegRowSource::RowsCanBeShared() const {
    // Lumas are never quantised, so never dithered across rows either.
    return (FFormat == RowFormat::Bgr24 || FSettings.LumaOnly) && FSettings.ScaleDenominator == 1 &&
           !jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&FState->Info));
}

int JpegRowSource::RowGroupHeight() const {
    return FState->Info.max_v_samp_factor * FState->Info.min_DCT_scaled_size;
}

std::unique_ptr<JpegRowSource> JpegRowSource::Twin() const {
    if (FData != nullptr)
        return std::make_unique<JpegRowSource>(FData, FSize, FSettings);
    if (FFd < 0 || FFileStart < 0)
        return nullptr;
    // The constructor is private: make_unique cannot reach it.
    return std::unique_ptr<JpegRowSource>(new JpegRowSource(FFd, FFileStart, FSettings.LumaOnly));
}

void JpegRowSource::SkipRows(int count) {
    State& s = *FState;
    if (const int code = SkipJpegRows(s.Info, s.Errors, count))
        Throw(code, FHeader, s.Errors);
}

std::string JpegRowSource::Warning() const {
    return FState->Errors.Warning;
}

void JpegRowSource::ReadRows(int count, RowBand& band) {
    const size_t rowBytes = static_cast<size_t>(FWidth) * BytesPerPixel(FFormat);
    uint8_t* rows[RowBand::MaxRows];
    for (int r = 0; r < count; ++r) {
        rows[r] = band.StorageRow(r, rowBytes);
        band.Rows[r] = rows[r];
    }
    ReadInto(rows, count);
    band.Count = count;
}

JpegHeader ReadJpegHeader(const uint8_t* data, size_t size) {
    JpegRowSource::State s;
    JpegHeader header;
    if (const int code = OpenJpeg(s.Info, s.Errors, s.Progress.Base, s.Coefficients, s.Created,
                                  data, size, nullptr, header))
        Throw(code, header, s.Errors);
    if (!PictureSizeAllowed(header.Width, header.Height))
        Throw(TooLargeCode, header, s.Errors);
    return header;
}

namespace {

// The decoder is the first to touch the store's pages. A large picture's memory is tens of
// thousands of small pages, each a fault on the first write; large pages, where the system
// gives them, make that a few dozen. Only advice: the store is the same either way.
void AdviseLargePages(uint8_t* data, size_t size) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    const auto end = reinterpret_cast<uintptr_t>(data) + size;
    if (end > start + page)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// Decodes rows [from, to) of `store` from `rows`, a few rows per call, until `stop` is set.
void DecodeStoreRows(JpegRowSource& rows, PixelStore& store, int from, int to,
                     const std::atomic<bool>& stop) {
    constexpr int Batch = 16;
    uint8_t* batch[Batch];
    for (int y = from; y < to && !stop.load(std::memory_order_relaxed);) {
        const int count = std::min(Batch, to - y);
        for (int r = 0; r < count; ++r)
            batch[r] = store.Row(y + r);
        rows.ReadInto(batch, count);
        y += count;
    }
}

} // namespace

PixelStore DecodeJpeg(const uint8_t* data, size_t size, bool quantizeColour, int scaleDenominator,
                      int splitRow) {
    JpegRowSettings settings;
    settings.QuantizeColour = quantizeColour;
    settings.ScaleDenominator = scaleDenominator;
    JpegRowSource rows(data, size, settings);
    const bool indexed = rows.Format() == RowFormat::Indexed8;
    PixelStore store;
    try {
        // The store's pages come zeroed lazily, so the decoder touches each page once. Top row
        // first in memory, as libjpeg gives the rows and as a screen image lays them out, so
        // that the picture can be shown from its own rows.
        store = PixelStore(rows.Width(), rows.Height(), indexed ? pf8bit : pf24bit, true);
    } catch (...) {
        throw EOutOfMemory(OutOfMemoryMessage);
    }
    if (indexed)
        std::copy(rows.Palette(), rows.Palette() + 256, store.Palette.begin());
    AdviseLargePages(store.Bits.data(), store.Bits.size());
    std::atomic<bool> stop{false};
    const int split = splitRow >= 0 ? splitRow : JpegSplitRow(rows, JpegSplitUse::Decoding);
    std::unique_ptr<JpegRowSource> second;
    if (split > 0 && split < store.Height)
        second = rows.Twin();
    if (!second) {
        DecodeStoreRows(rows, store, 0, store.Height, stop);
        return store;
    }
    // The second decompressor skips to the split and decodes the rows below it into the same
    // store while this one decodes the rows above; the first error in row order is the one a
    // single decompressor would have met.
    std::exception_ptr secondError;
    std::thread below([&] {
        try {
            second->SkipRows(split);
            DecodeStoreRows(*second, store, split, store.Height, stop);
        } catch (...) {
            secondError = std::current_exception();
        }
    });
    try {
        DecodeStoreRows(rows, store, 0, split, stop);
    } catch (...) {
        stop = true;
        below.join();
        throw;
    }
    below.join();
    if (secondError)
        std::rethrow_exception(secondError);
    return store;
}
