/*
 * Encodes a synthetic test JPEG in memory with libjpeg from the given size, components, sampling,
 * restart and progressive settings, and makes a copy with a second start marker inside. The pixels
 * are blocks of hash noise set in a diagonal gradient.
 */
#include "TestJpegs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

ByteArray EncodeJpeg(const EncodeSettings& settings) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard error manager ends the process on a fatal libjpeg error instead of returning.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and sets the size by the end of compression; the buffer is
    // copied out before it is freed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(settings.Width);
    info.image_height = static_cast<JDIMENSION>(settings.Height);
    info.input_components = settings.Components;
    info.in_color_space = settings.Components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Only the first component's sampling factors are changed, after the defaults have been set.
    info.comp_info[0].h_samp_factor = settings.HSamp;
    info.comp_info[0].v_samp_factor = settings.VSamp;
    info.restart_in_rows = settings.RestartRows;
    if (settings.Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(settings.Width * settings.Components));
    for (int y = 0; y < settings.Height; ++y) {
        for (int x = 0; x < settings.Width; ++x)
            for (int c = 0; c < settings.Components; ++c) {
                const unsigned noise = (static_cast<unsigned>(x) * 2654435761u) ^
                                       (static_cast<unsigned>(y + 7 * c) * 40503u);
                const int shade = (x + 2 * y + 50 * c) % 256;
                // Blocks 37 wide and 23 high where (x / 37 + y / 23) % 3 == 0 take the hash's top
                // byte. Elsewhere the value is a gradient: at x = 40, y = 0, the block sum 1 gives
                // (40 + 0) % 256 = 40.
                const bool inside = (x / 37 + y / 23) % 3 == 0;
                row[static_cast<size_t>(x * settings.Components + c)] =
                    static_cast<uint8_t>(inside ? noise >> 24 : shade);
            }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    ByteArray bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

ByteArray WithSecondStartMarker(ByteArray bytes) {
    const size_t middle = bytes.size() / 2;
    const uint8_t marker[] = {0xFF, 0xD8};
    // The two bytes go in at half the length, so a 1001-byte image gets them at index 500.
    bytes.insert(bytes.begin() + static_cast<long>(middle), marker, marker + 2);
    return bytes;
}
