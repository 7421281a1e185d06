/*
 * Hands a bitmap's rows to the conversion one band at a time, reading them where they lie when the
 * kernels take its format, and otherwise widening each row into the band's own storage; FNext
 * carries the position from one ReadRows call to the next.
 */
#include "BitmapRows.h"

#include <algorithm>

BitmapRowSource::BitmapRowSource(const TBitmap& bitmap)
    : FBitmap(bitmap), FFormat(RowFormatFor(bitmap.PixelFormat())) {
    const std::vector<TRGBQuad>& palette = bitmap.Palette();
    // Copies at most 256 entries; with a shorter palette, the remaining entries stay zero.
    std::copy_n(palette.begin(), std::min(palette.size(), FPalette.size()), FPalette.begin());
    const TPixelFormat format = bitmap.PixelFormat();
    if (format != pf32bit && FFormat == RowFormat::Bgrx32)
        FExpand = RowExpanderFor(format);
}

void BitmapRowSource::ReadRows(int count, RowBand& band) {
    // Four bytes per expanded pixel, so a width of 100 gives 400 bytes.
    const size_t rowBytes = 4 * static_cast<size_t>(FBitmap.Width());
    for (int r = 0; r < count; ++r, ++FNext) {
        const uint8_t* row = FBitmap.ConstScanLine(FNext);
        if (FExpand != nullptr) {
            uint8_t* out = band.StorageRow(r, rowBytes);
            FExpand(row, FBitmap.Width(), FPalette.data(), out);
            row = out;
        }
        band.Rows[r] = row;
    }
    band.Count = count;
}
