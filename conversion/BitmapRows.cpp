/*
 * Hands a TBitmap's rows out as a row source. 24-bit, 8-bit and 32-bit rows go out as pointers
 * into the bitmap. Other formats are expanded to Bgrx32 in the band's storage, by an expander
 * chosen at construction. FNext carries the row position from one ReadRows call to the next.
 */
#include "BitmapRows.h"

#include <algorithm>

namespace {

TRowFormat RowFormatOf(TPixelFormat format) {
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
    // Reached only for a value outside the listed formats.
    return TRowFormat::Bgrx32;
}

} // namespace

TBitmapRowSource::TBitmapRowSource(const TBitmap& bitmap)
    : FBitmap(bitmap), FFormat(RowFormatOf(bitmap.PixelFormat())) {
    const std::vector<TRGBQuad>& palette = bitmap.Palette();
    // Copies at most as many entries as FPalette holds.
    std::copy_n(palette.begin(), std::min(palette.size(), FPalette.size()), FPalette.begin());
    const TPixelFormat format = bitmap.PixelFormat();
    // Only formats read as Bgrx32 that are not already 32-bit need expanding.
    if (format != pf32bit && FFormat == TRowFormat::Bgrx32)
        FExpand = RowExpanderFor(format);
}

void TBitmapRowSource::ReadRows(int count, TRowBand& band) {
    // Expanded rows are Bgrx32, so 4 bytes a pixel.
    const size_t rowBytes = 4 * static_cast<size_t>(FBitmap.Width());
    for (int r = 0; r < count; ++r, ++FNext) {
        const uint8_t* row = FBitmap.ConstScanLine(FNext);
        if (FExpand != nullptr) {
            uint8_t* out = band.StorageRow(r, rowBytes);
            FExpand(row, FBitmap.Width(), FPalette.data(), out);
            row = out;
        }
        // Points into the bitmap itself, or into the band's storage for an expanded row.
        band.Rows[r] = row;
    }
    band.Count = count;
}
