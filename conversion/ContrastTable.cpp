// The contrast stretch's table and rows, apart from the bitmap it is applied to, so that the
// row conversion can use them without the picture classes.
#include "Contrast.h"

#include <cstddef>

uint8_t ClampByte(int64_t value) {
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<uint8_t>(value);
}

ContrastTable MakeContrastTable(int strength) {
    ContrastTable table{};
    for (int v = 0; v < 256; ++v) {
        // 64 bits, so that no strength can overflow the product; for every strength whose
        // product fits in 32 bits the result is the same.
        const int64_t factor = v <= 127 ? int64_t{100} - strength : int64_t{100} + strength;
        table[static_cast<size_t>(v)] = ClampByte(v * factor / 100);
    }
    return table;
}

void StretchRow(uint8_t* pixels, int width, const ContrastTable& table) {
    for (int x = 0; x < width; ++x) {
        uint8_t* p = pixels + 4 * static_cast<ptrdiff_t>(x);
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
    }
}
