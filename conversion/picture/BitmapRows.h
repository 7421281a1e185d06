#pragma once
// A loaded bitmap as a row source: its own rows, read in place, so a conversion of a picture
// on screen needs no copy of it.

#include "Bitmap.h"
#include "RowSource.h"

#include <array>

class BitmapRowSource : public RowSource {
public:
    /// Shares the bitmap's pixels for as long as the source lives; never changes them.
    explicit BitmapRowSource(const TBitmap& bitmap);

    int Width() const override { return FBitmap.Width(); }
    int Height() const override { return FBitmap.Height(); }
    RowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette.data(); }
    void ReadRows(int count, RowBand& band) override;

private:
    TBitmap FBitmap;
    RowFormat FFormat;
    std::array<TRGBQuad, 256> FPalette{};
    RowExpander FExpand = nullptr; // for formats the kernels do not read
    int FNext = 0;
};
