/*
 * Turns a row into lumas; 24- and 32-bit rows hold blue, green, red in that order, and 8-bit rows
 * look each index up in a table of the palette's lumas.
 */
#include "ShapeGreys.h"

namespace {

// libjpeg's weights, summing to 65536.
constexpr uint32_t Red = 19595, Green = 38470, Blue = 7471, Half = 32768;

inline uint8_t Luma(uint32_t blue, uint32_t green, uint32_t red) {
    // Adding Half rounds to the nearest level: pure red gives (19595 * 255 + 32768) >> 16 = 76.
    return static_cast<uint8_t>((Red * red + Green * green + Blue * blue + Half) >> 16);
}

} // namespace

void RowLumas(const uint8_t* row, RowFormat format, const TRGBQuad* palette, int width,
              uint8_t* greys) {
    switch (format) {
    case RowFormat::Bgr24:
        for (int x = 0; x < width; ++x, row += 3)
            greys[x] = Luma(row[0], row[1], row[2]);
        return;
    case RowFormat::Bgrx32:
        for (int x = 0; x < width; ++x, row += 4)
            greys[x] = Luma(row[0], row[1], row[2]);
        return;
    case RowFormat::Indexed8: {
        uint8_t lumas[256];
        // Reads all 256 palette entries, however few the row uses.
        for (int i = 0; i < 256; ++i)
            lumas[i] = Luma(palette[i].Blue, palette[i].Green, palette[i].Red);
        for (int x = 0; x < width; ++x)
            greys[x] = lumas[row[x]];
        return;
    }
    }
}
