#pragma once
// A BMP file's rows read from the file a band at a time, so that converting a large bitmap
// costs a band of memory instead of the file and its picture. Run-length rows are decoded as
// they are read, in the order the file holds them: bottom row first.

#include "BmpCodec.h"
#include "BmpRle.h"
#include "RowSource.h"

#include <array>
#include <optional>

class BmpFileRowSource : public RowSource {
public:
    /// Reads the rows `layout` (see PlanBmpRows) places in the open file `fd`, which stays
    /// open, and is not read by anyone else, while the source lives.
    BmpFileRowSource(int fd, BmpRowLayout layout);

    int Width() const override { return FLayout.Width; }
    int Height() const override { return FLayout.Height; }
    RowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette.data(); }
    bool BottomUp() const override { return FRle.has_value(); }
    /// Fails with "Stream read error" when the file no longer holds the rows, and with the
    /// loader's message for run-length data the loader refuses.
    void ReadRows(int count, RowBand& band) override;

    /// Whether every row has been read: run-length data decoded up to its end-of-bitmap mark.
    /// Until then loading the file whole may fail where this source has not (yet).
    bool AllRead() const { return FNext == FLayout.Height; }

private:
    void ReadFileRow(uint8_t* target);

    int FFd;
    BmpRowLayout FLayout;
    RowFormat FFormat;
    std::array<TRGBQuad, 256> FPalette{};
    RowExpander FExpand = nullptr; // for formats the kernels do not read
    std::vector<uint8_t> FFileRow; // a row as the file holds it, before expanding
    std::optional<RleInput> FRleInput;
    std::optional<RleRows> FRle; // decodes the run-length rows from FRleInput
    int FNext = 0;               // rows read
};
