#pragma once
// A row source scaled on the way: the rows of another source pass through the row resampler
// as they come, so that a picture is scaled while it is decoded and never held whole.

#include "RowResampler.h"
#include "RowSource.h"

#include <deque>
#include <vector>

class TResampledRowSource : public TRowSource {
public:
    /// `source` scaled to width x height (both positive), as 32-bit rows.
    TResampledRowSource(TRowSource& source, int width, int height);

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    TRowFormat Format() const override { return TRowFormat::Bgrx32; }
    /// Reads the source as far as these rows need, and all of it by the last row, so that its
    /// decoder reports what a whole decode would.
    void ReadRows(int count, TRowBand& band) override;

private:
    void ReadSourceBand();

    TRowSource& FSource;
    const int FWidth, FHeight;
    TRowResampler FResampler;
    int FSourceRead = 0, FDelivered = 0;
    TRowBand FSourceBand;
    std::vector<uint8_t> FExpanded;           // one source row as 32 bits
    std::deque<std::vector<uint8_t>> FReady;  // scaled rows not yet delivered
    std::vector<std::vector<uint8_t>> FSpare; // delivered rows, to be filled again
};
