#pragma once
// An uncompressed BMP file's rows read from the file a band at a time, so that converting a
// large bitmap costs a band of memory instead of the file and its picture.

#include "BmpCodec.h"
#include "RowSource.h"

#include <array>

class TBmpFileRowSource : public TRowSource {
public:
    /// Reads the rows `layout` (see PlanBmpRows) places in the open file `fd`, which stays
    /// open, and is not read by anyone else, while the source lives.
    TBmpFileRowSource(int fd, TBmpRowLayout layout);

    int Width() const override { return FLayout.Width; }
    int Height() const override { return FLayout.Height; }
    TRowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette.data(); }
    /// Fails with "Stream read error" when the file no longer holds the rows.
    void ReadRows(int count, TRowBand& band) override;

private:
    int FFd;
    TBmpRowLayout FLayout;
    TRowFormat FFormat;
    std::array<TRGBQuad, 256> FPalette{};
    TRowExpander FExpand = nullptr; // for formats the kernels do not read
    std::vector<uint8_t> FFileRow;  // a row as the file holds it, before expanding
    int FNext = 0;
};
