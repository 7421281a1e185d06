/*
 * Pulls the source's bands, widens Bgr24 and Indexed8 rows to 32 bits in FExpanded, and pushes
 * each row into the resampler. Each scaled row the resampler gives comes through the sink into
 * FReady. ReadRows pulls source bands until enough scaled rows wait, copies them into the caller's
 * band, and keeps their vectors in FSpare for reuse.
 */
#include "ResampledRows.h"

#include <algorithm>
#include <stdexcept>

ResampledRowSource::ResampledRowSource(RowSource& source, int width, int height)
    : FSource(source), FWidth(width), FHeight(height),
      FResampler(source.Width(), source.Height(), width, height),
      FExpanded(4 * static_cast<size_t>(source.Width()), 0) {}

void ResampledRowSource::ReadSourceBand() {
    const int count = NextBandRows(FSource.Height(), FSourceRead, FSource.BottomUp());
    FSource.ReadRows(count, FSourceBand);
    FSourceRead += count;
    const RowResampler::RowSink keep = [this](const uint8_t* row) {
        std::vector<uint8_t> copy;
        // Reusing a delivered row's vector avoids a new allocation for every scaled row.
        if (!FSpare.empty()) {
            copy = std::move(FSpare.back());
            FSpare.pop_back();
        }
        copy.assign(row, row + 4 * static_cast<size_t>(FWidth));
        FReady.push_back(std::move(copy));
    };
    const int width = FSource.Width();
    const RowFormat format = FSource.Format();
    for (int r = 0; r < count; ++r) {
        const uint8_t* row = FSourceBand.Rows[r];
        if (format == RowFormat::Bgr24) {
            uint8_t* out = FExpanded.data();
            // The fourth byte of each expanded pixel is never written and stays 0 from
            // construction.
            for (int x = 0; x < width; ++x, row += 3, out += 4) {
                out[0] = row[0];
                out[1] = row[1];
                out[2] = row[2];
            }
            row = FExpanded.data();
        } else if (format == RowFormat::Indexed8) {
            const TRGBQuad* palette = FSource.Palette();
            for (int x = 0; x < width; ++x) {
                const TRGBQuad& entry = palette[row[x]];
                FExpanded[4 * static_cast<size_t>(x)] = entry.Blue;
                FExpanded[4 * static_cast<size_t>(x) + 1] = entry.Green;
                FExpanded[4 * static_cast<size_t>(x) + 2] = entry.Red;
            }
            row = FExpanded.data();
        }
        FResampler.PushRow(row, keep);
    }
}

void ResampledRowSource::ReadRows(int count, RowBand& band) {
    while (static_cast<int>(FReady.size()) < count && FSourceRead < FSource.Height())
        ReadSourceBand();
    // The source is exhausted, yet fewer rows are ready than asked for.
    if (static_cast<int>(FReady.size()) < count)
        throw std::logic_error("the resampler gave fewer rows than it was made for");
    FDelivered += count;
    // The rows below the last scaled row are read too, for the decoder's sake.
    if (FDelivered == FHeight)
        while (FSourceRead < FSource.Height())
            ReadSourceBand();
    const size_t rowBytes = 4 * static_cast<size_t>(FWidth);
    band.Count = count;
    for (int r = 0; r < count; ++r) {
        uint8_t* row = band.StorageRow(r, rowBytes);
        std::copy(FReady.front().begin(), FReady.front().end(), row);
        band.Rows[r] = row;
        // The row moves to FSpare, not away, so the sink can refill it.
        FSpare.push_back(std::move(FReady.front()));
        FReady.pop_front();
    }
}
