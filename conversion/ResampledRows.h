#pragma once
// A row source scaled on the way: the rows of another source pass through the row resampler
// as they come, so that a picture is scaled while it is decoded and never held whole.

#include "RowResampler.h"
#include "RowSource.h"

#include <deque>
#include <vector>

class ResampledRowSource : public RowSource {
public:
    /// `source` scaled to width x height (both positive), as 32-bit rows.
    ResampledRowSource(RowSource& source, int width, int height);

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    RowFormat Format() const override { return RowFormat::Bgrx32; }
    /// Rows that come bottom-up are scaled in their order and come out bottom-up: every
    /// weight of the scaling is mirror-symmetric, so scaling the picture upside down gives the
    /// scaled picture upside down, exactly.
    bool BottomUp() const override { return FSource.BottomUp(); }
    /// Reads the source as far as these rows need, and all of it by the last row, so that its
    /// decoder reports what a whole decode would.
    void ReadRows(int count, RowBand& band) override;
    std::string Warning() const override { return FSource.Warning(); }

private:
    void ReadSourceBand();

    RowSource& FSource;
    const int FWidth, FHeight;
    RowResampler FResampler;
    int FSourceRead = 0, FDelivered = 0;
    RowBand FSourceBand;
    std::vector<uint8_t> FExpanded;           // one source row as 32 bits
    std::deque<std::vector<uint8_t>> FReady;  // scaled rows not yet delivered
    std::vector<std::vector<uint8_t>> FSpare; // delivered rows, to be filled again
};
