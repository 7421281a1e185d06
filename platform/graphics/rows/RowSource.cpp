/*
 * Gives the byte width of each delivered row format, chooses the delivered format for a stored
 * pixel format, and plans band heights for reading rows band by band.
 */
#include "RowSource.h"

#include <algorithm>

int BytesPerPixel(RowFormat format) {
    switch (format) {
    case RowFormat::Bgr24:
        return 3;
    case RowFormat::Bgrx32:
        return 4;
    case RowFormat::Indexed8:
        return 1;
    }
    return 4;
}

RowFormat RowFormatFor(TPixelFormat format) {
    switch (format) {
    case pf24bit:
        return RowFormat::Bgr24;
    case pf8bit:
        return RowFormat::Indexed8;
    case pf1bit:
    case pf4bit:
    case pf15bit:
    case pf16bit:
    case pf32bit:
        return RowFormat::Bgrx32;
    }
    return RowFormat::Bgrx32;
}

int NextBandRows(int height, int done, bool bottomUp) {
    const int below = height % RowBand::MaxRows;
    // For 30 rows, bottom-up bands are 2, 14 and 14, while top-down bands are 14, 14 and 2.
    if (bottomUp && done == 0 && below != 0)
        return below;
    return std::min(RowBand::MaxRows, height - done);
}

uint8_t* RowBand::StorageRow(int index, size_t rowBytes) {
    // Grown once to the full band and then reused: resize value-initialises only new bytes.
    const size_t needed = rowBytes * MaxRows;
    // Storage only grows, so a band reused for narrower rows keeps its larger buffer.
    if (Storage.size() < needed)
        Storage.resize(needed);
    return Storage.data() + rowBytes * static_cast<size_t>(index);
}
