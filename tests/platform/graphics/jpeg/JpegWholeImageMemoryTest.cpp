#include "Exception.h"
#include "JpegDecoder.h"
#include "TestJpegs.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct ReferenceErrors {
    jpeg_error_mgr Base;
    jmp_buf Jump;
};

void ReferenceExit(j_common_ptr info) {
    longjmp(reinterpret_cast<ReferenceErrors*>(info->err)->Jump, 1);
}

void NoMessages(j_common_ptr, int) {}

// What the decoder gives, as text: the size, for rows of palette indices the palette, every
// row, and the code of the error that stopped it.
struct Decode {
    std::string Rows;
    std::vector<uint8_t> Palette;
    int Error = 0;
};

// libjpeg's calls each in a frame that holds only plain data, so that a longjmp out of them
// skips no destructor; the error code comes back.
int StartReference(jpeg_decompress_struct& info, ReferenceErrors& errors, const ByteArray& bytes,
                   bool quantise) {
    if (setjmp(errors.Jump))
        return errors.Base.msg_code;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = 1536L * 1024 * 1024;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    const bool grey = info.num_components == 1;
    info.out_color_space = grey ? JCS_GRAYSCALE : quantise ? JCS_RGB : JCS_EXT_BGR;
    if (grey || quantise) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
        info.dither_mode = JDITHER_FS;
        info.two_pass_quantize = grey ? FALSE : TRUE;
    }
    jpeg_start_decompress(&info);
    return 0;
}

int ReadReference(jpeg_decompress_struct& info, ReferenceErrors& errors, uint8_t* pixels) {
    if (setjmp(errors.Jump))
        return errors.Base.msg_code;
    const size_t rowBytes = size_t{info.output_width} * static_cast<size_t>(info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {pixels + rowBytes * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    return 0;
}

// The rows libjpeg gives with its own memory and the settings the program decodes with.
Decode LibjpegsOwn(const ByteArray& bytes, bool quantise) {
    jpeg_decompress_struct info{};
    ReferenceErrors errors{};
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = ReferenceExit;
    errors.Base.emit_message = NoMessages;
    Decode decode;
    decode.Error = StartReference(info, errors, bytes, quantise);
    if (decode.Error == 0) {
        const bool grey = info.out_color_components == 1;
        if (info.quantize_colors)
            for (int i = 0; i < info.actual_number_of_colors; ++i)
                for (int c : {2, 1, 0})
                    decode.Palette.push_back(info.colormap[grey ? 0 : c][i]);
        std::vector<uint8_t> pixels(size_t{info.output_width} * info.output_height *
                                    static_cast<size_t>(info.output_components));
        decode.Error = ReadReference(info, errors, pixels.data());
        decode.Rows = std::to_string(info.output_width) + "x" + std::to_string(info.output_height);
        // The rows before the error, as the program's reader has them.
        decode.Rows.append(pixels.begin(),
                           pixels.begin() +
                               static_cast<long>(size_t{info.output_scanline} * info.output_width *
                                                 info.output_components));
    }
    jpeg_destroy_decompress(&info);
    return decode;
}

// The same file through the program's decoder, with the palette's first `colours` entries.
Decode Ours(const ByteArray& bytes, bool quantise, size_t colours) {
    Decode decode;
    try {
        JpegRowSource source(bytes.data(), bytes.size(), JpegRowSettings{quantise});
        decode.Rows = std::to_string(source.Width()) + "x" + std::to_string(source.Height());
        for (size_t i = 0; i < colours; ++i)
            for (uint8_t value :
                 {source.Palette()[i].Blue, source.Palette()[i].Green, source.Palette()[i].Red})
                decode.Palette.push_back(value);
        RowBand band;
        const size_t rowBytes =
            static_cast<size_t>(source.Width()) * BytesPerPixel(source.Format());
        for (int y = 0; y < source.Height(); y += band.Count) {
            source.ReadRows(NextBandRows(source.Height(), y, false), band);
            for (int r = 0; r < band.Count; ++r)
                decode.Rows.append(reinterpret_cast<const char*>(band.Rows[r]), rowBytes);
        }
    } catch (const Exception& error) {
        // "JPEG error #N (libjpeg's words)"
        if (std::sscanf(error.Explanation().c_str(), "JPEG error #%d", &decode.Error) != 1)
            decode.Error = -1;
    }
    return decode;
}

} // namespace

// A file that libjpeg reads whole before its first row (progressive, greyscale or colour, any
// sampling) decodes to the rows, palette and error libjpeg gives with its own memory: cut
// short, damaged, and with colours quantised across rows; the fixtures too.
TEST(JpegWholeImageMemory, ProgressiveFilesDecodeAsWithLibjpegsOwnMemory) {
    std::vector<std::pair<std::string, ByteArray>> files = {
        {"4:2:0", EncodeJpeg({301, 243, 3, 2, 2, 0, true})},
        {"4:2:2", EncodeJpeg({298, 187, 3, 2, 1, 0, true})},
        {"4:4:4", EncodeJpeg({123, 205, 3, 1, 1, 0, true})},
        {"grey", EncodeJpeg({190, 171, 1, 1, 1, 0, true})},
        {"restart markers", EncodeJpeg({257, 233, 3, 2, 2, 1, true})},
    };
    const ByteArray whole = files[0].second;
    for (size_t cut : {whole.size() / 5, whole.size() / 2, whole.size() - 3})
        files.emplace_back("cut at " + std::to_string(cut),
                           ByteArray(whole.begin(), whole.begin() + static_cast<long>(cut)));
    files.emplace_back("a second start marker", WithSecondStartMarker(whole));
    for (const char* name : {"progressive.jpg", "greyscale-progressive.jpg"})
        files.emplace_back(name, ReadFileBytes(TestData(std::string("jpeg/") + name)));
    for (const auto& [name, bytes] : files)
        for (bool quantise : {false, true}) {
            const Decode expected = LibjpegsOwn(bytes, quantise);
            const Decode got = Ours(bytes, quantise, expected.Palette.size() / 3);
            EXPECT_EQ(got.Error, expected.Error) << name << " quantised " << quantise;
            EXPECT_TRUE(got.Rows == expected.Rows)
                << name << " quantised " << quantise << ": " << got.Rows.size() << " bytes, "
                << expected.Rows.size() << " expected";
            EXPECT_EQ(got.Palette, expected.Palette) << name << " quantised " << quantise;
        }
}

// A header claiming more coefficients than the decoder may hold is refused with libjpeg's own
// error, before anything is mapped: a 16384 x 16384 picture in full colour needs 1.5 GiB.
TEST(JpegWholeImageMemory, TooManyCoefficientsAreRefusedWithLibjpegsError) {
    ByteArray bytes = EncodeJpeg({64, 64, 3, 1, 1, 0, true});
    const uint8_t progressiveFrame[] = {0xFF, 0xC2};
    const auto frame = std::search(bytes.begin(), bytes.end(), std::begin(progressiveFrame),
                                   std::end(progressiveFrame));
    ASSERT_NE(frame, bytes.end());
    // Length (2 bytes) and precision, then the height and the width.
    for (int i : {5, 7}) {
        frame[i] = 0x40;
        frame[i + 1] = 0x00;
    }
    EXPECT_EQ(LibjpegsOwn(bytes, false).Error, JERR_NO_BACKING_STORE);
    EXPECT_EQ(Ours(bytes, false, 0).Error, JERR_NO_BACKING_STORE);
}

// A decoder dropped while its memory is still being put in place, or after a few rows, stops
// that at once and unmaps what it mapped (the sanitiser builds check that nothing is touched
// after it is gone).
TEST(JpegWholeImageMemory, ADecoderMayBeDroppedAtAnyRow) {
    const ByteArray bytes = EncodeJpeg({2000, 1500, 3, 2, 2, 0, true});
    const Decode whole = LibjpegsOwn(bytes, false);
    ASSERT_EQ(whole.Error, 0);
    for (int bands : {0, 1, 20}) {
        std::string rows = "2000x1500";
        {
            JpegRowSource source(bytes.data(), bytes.size());
            RowBand band;
            for (int i = 0; i < bands; ++i) {
                source.ReadRows(RowBand::MaxRows, band);
                ASSERT_EQ(band.Count, RowBand::MaxRows) << bands;
                for (int r = 0; r < band.Count; ++r)
                    rows.append(reinterpret_cast<const char*>(band.Rows[r]), size_t{2000} * 3);
            }
        }
        // Compared by position, not printed: the rows are megabytes.
        EXPECT_TRUE(whole.Rows.compare(0, rows.size(), rows) == 0) << bands;
    }
}
