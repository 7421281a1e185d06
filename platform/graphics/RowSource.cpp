/*
 * Chooses the pixel layout rows are passed in and splits a picture into bands of at most
 * TRowBand::MaxRows rows. Each band keeps one reusable buffer.
 */
#include "RowSource.h"

#include <algorithm>

int BytesPerPixel(TRowFormat format) {
    switch (format) {
    case TRowFormat::Bgr24:
        return 3;
    case TRowFormat::Bgrx32:
        return 4;
    case TRowFormat::Indexed8:
        return 1;
    }
    return 4;
}

TRowFormat RowFormatFor(TPixelFormat format) {
    switch (format) {
    case pf24bit:
        return TRowFormat::Bgr24;
    case pf8bit:
        return TRowFormat::Indexed8;
    case pf1bit:
    case pf4bit:
    case pf15bit:
    case pf16bit:
    case pf32bit:
        return TRowFormat::Bgrx32;
    }
    return TRowFormat::Bgrx32;
}

int NextBandRows(int height, int done, bool bottomUp) {
    const int below = height % TRowBand::MaxRows;
    // Bottom-up, the short band comes first so that later bands are full: were MaxRows 64, 150
    // rows would come as 22, 64, 64.
    if (bottomUp && done == 0 && below != 0)
        return below;
    return std::min(TRowBand::MaxRows, height - done);
}

uint8_t* TRowBand::StorageRow(int index, size_t rowBytes) {
    // Grown once to the full band and then reused: resize value-initialises only new bytes.
    const size_t needed = rowBytes * MaxRows;
    // Grows only, so row pointers stay valid while rowBytes does not grow.
    if (Storage.size() < needed)
        Storage.resize(needed);
    return Storage.data() + rowBytes * static_cast<size_t>(index);
}
