#include "JpegSplitRows.h"

#include "Processors.h"

#include <algorithm>
#include <numeric>

namespace {

// Below this many pixels a second thread, a second set of headers and the skip cost more than
// the rows they share out save.
constexpr long long MinSplitPixels = 2'000'000;

// What skipping a row costs beside decoding it, and what converting a decoded row does, as
// measured on a 24 MP photograph (libjpeg-turbo, floating-point inverse DCT, bench/convert):
// reading the compressed data is about half of a baseline decode, and the conversion is cheap
// beside the decode.
constexpr double SkipCost = 0.52;
constexpr double ConvertCost = 0.04;

// The first decompressor's share of the rows when both end together: it decodes its share
// (and converts every row, when the caller converts) while the second skips that share and
// decodes the rest.
double FirstShare(JpegSplitUse use) {
    switch (use) {
    case JpegSplitUse::Decoding:
        return 1 / (2 - SkipCost);
    case JpegSplitUse::Converting:
        return (1 - ConvertCost) / (2 - SkipCost);
    }
    return 1;
}

// The second decompressor's skip is made in steps of this many row groups, so that it can stop
// early when the reader has gone.
constexpr int SkipStepGroups = 64;

} // namespace

int JpegSplitRow(const JpegRowSource& rows, JpegSplitUse use, unsigned cores) {
    if (cores == 0)
        cores = UsableCores();
    const int height = rows.Height();
    if (cores < 2 || static_cast<long long>(rows.Width()) * height < MinSplitPixels ||
        !rows.RowsCanBeShared())
        return 0;
    const int step = std::lcm(RowBand::MaxRows, rows.RowGroupHeight());
    int split = static_cast<int>(height * FirstShare(use)) / step * step;
    if (use == JpegSplitUse::Converting) {
        // The second decompressor holds what it decodes until the reader gets there. When its
        // share would not fit, it is better to let it fill what it may hold while the first
        // decodes, and decode the rest as the reader takes the rows: the first share is then
        // what takes as long as the second's skip and its rows held.
        const size_t rowBytes = static_cast<size_t>(rows.Width()) * BytesPerPixel(rows.Format());
        const double heldRows = static_cast<double>(JpegSplitAheadBytes / rowBytes);
        if (height - split > heldRows)
            split = std::min(split, static_cast<int>(heldRows / (1 + ConvertCost - SkipCost)) /
                                        step * step);
    }
    return split > 0 && split < height ? split : 0;
}

namespace {

// Bands enough for `aheadBytes`, or for the rows below the split when they need fewer; two at
// least, so that the second decompressor can fill one while the reader has the other.
size_t BandCount(const JpegRowSource& rows, int split, size_t aheadBytes) {
    const size_t bandBytes = static_cast<size_t>(RowBand::MaxRows) *
                             static_cast<size_t>(rows.Width()) * BytesPerPixel(rows.Format());
    const size_t below = static_cast<size_t>(std::max(rows.Height() - split, 0));
    const size_t needed = (below + RowBand::MaxRows - 1) / RowBand::MaxRows;
    return std::max<size_t>(2, std::min(needed, aheadBytes / std::max<size_t>(bandBytes, 1)));
}

} // namespace

JpegSplitRowSource::JpegSplitRowSource(JpegRowSource& first, std::unique_ptr<JpegRowSource> second,
                                       int splitRow, size_t aheadBytes, bool startSecond)
    : FFirst(first), FSecond(std::move(second)), FSplit(splitRow),
      FRowBytes(static_cast<size_t>(first.Width()) * BytesPerPixel(first.Format())),
      FBandCount(BandCount(first, splitRow, aheadBytes)),
      FSlab(FBandCount * RowBand::MaxRows * FRowBytes), FBandRows(FBandCount, 0),
      FBandStart(FBandCount, 0), FTaken(splitRow) {
    for (size_t i = 0; i < FBandCount; ++i)
        FFree.push_back(i);
    if (startSecond)
        StartSecond();
}

void JpegSplitRowSource::StartSecond() {
    if (!FThread.joinable())
        FThread = std::thread([this] { Produce(); });
}

void JpegSplitRowSource::WaitForSecond() {
    std::unique_lock<std::mutex> hold(FLock);
    FChanged.wait(hold, [this] {
        DropPassedBands();
        return !FFull.empty() || FSecondEnded;
    });
}

JpegSplitRowSource::~JpegSplitRowSource() {
    {
        std::lock_guard<std::mutex> hold(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
}

uint8_t* JpegSplitRowSource::BandRow(size_t band, int row) const {
    return FSlab.Data() + (band * RowBand::MaxRows + static_cast<size_t>(row)) * FRowBytes;
}

bool JpegSplitRowSource::Stopped() {
    std::lock_guard<std::mutex> hold(FLock);
    return FStop;
}

void JpegSplitRowSource::Produce() {
    ProduceRows();
    {
        std::lock_guard<std::mutex> hold(FLock);
        FSecondEnded = true;
    }
    FChanged.notify_all();
}

void JpegSplitRowSource::ProduceRows() {
    const int height = FSecond->Height();
    const int group = FSecond->RowGroupHeight();
    // libjpeg's rows after a skip are those of a full decode, but not when the skip follows
    // one that ended inside a row group: the rows up to the group's end are decoded then.
    bool skippedIntoGroup = false;
    std::vector<uint8_t> scratch;
    // Skips from `y` to `to` in steps that end on row groups, so that it can stop early when
    // the reader has gone.
    const auto skip = [&](int y, int to) {
        if (skippedIntoGroup && y % group != 0) {
            scratch.resize(FRowBytes);
            for (uint8_t* row = scratch.data(); y < to && y % group != 0; ++y)
                FSecond->ReadInto(&row, 1);
        }
        while (y < to) {
            if (Stopped())
                return false;
            const int end = std::min(to, (y / group + SkipStepGroups) * group);
            FSecond->SkipRows(end - y);
            skippedIntoGroup = end % group != 0;
            y = end;
        }
        return true;
    };
    try {
        if (!skip(0, FSplit))
            return;
        int behind = 0; // how many rows the reader was ahead of this one
        for (int y = FSplit; y < height;) {
            size_t index = 0;
            int taken = 0;
            {
                std::unique_lock<std::mutex> hold(FLock);
                FChanged.wait(hold, [this] { return FStop || !FFree.empty(); });
                if (FStop)
                    return;
                taken = std::min(FTaken, height);
                if (taken <= y) {
                    index = FFree.front();
                    FFree.pop_front();
                }
            }
            if (taken > y) {
                // The reader has had these rows from the first decompressor. When it has got
                // as far ahead again while they were skipped, this thread gains no ground and
                // would only take time from the first on a busy machine: it stops.
                if (taken - y >= behind && behind > 0)
                    return;
                behind = taken - y;
                if (!skip(y, taken))
                    return;
                y = taken;
                continue;
            }
            const int count = NextBandRows(height, y, false);
            try {
                uint8_t* rows[RowBand::MaxRows];
                for (int r = 0; r < count; ++r)
                    rows[r] = BandRow(index, r);
                FSecond->ReadInto(rows, count);
            } catch (...) {
                std::lock_guard<std::mutex> hold(FLock);
                FFree.push_back(index);
                throw;
            }
            {
                std::lock_guard<std::mutex> hold(FLock);
                FBandRows[index] = count;
                FBandStart[index] = y;
                FFull.push_back(index);
            }
            FChanged.notify_all();
            y += count;
        }
    } catch (...) {
        std::lock_guard<std::mutex> hold(FLock);
        FError = std::current_exception();
        FChanged.notify_all();
    }
}

void JpegSplitRowSource::DropPassedBands() {
    while (!FFull.empty() && FBandStart[FFull.front()] + FBandRows[FFull.front()] <= FNext) {
        FFree.push_back(FFull.front());
        FFull.pop_front();
    }
}

std::string JpegSplitRowSource::Warning() const {
    // A first decompressor that gave every row read all their data, as one alone does; the
    // second may still be skipping then, and is not asked. Else, once the rows have been read,
    // the second has decoded its last band, and its words were written before that band was
    // handed over under the lock.
    const std::string first = FFirst.Warning();
    return first.empty() && !FFirstInStep ? FSecond->Warning() : first;
}

void JpegSplitRowSource::ReadRows(int count, RowBand& band) {
    int done = 0;
    if (FNext < FSplit) {
        const int first = std::min(count, FSplit - FNext);
        if (first == count) {
            FFirst.ReadRows(count, band);
            FNext += band.Count;
            FFirstRows += band.Count;
            return;
        }
        // A band across the split (a reader whose bands start elsewhere, as one reading the
        // rows bottom row first does): the first decompressor's rows go into the band's own
        // storage, the second's stay where it left them.
        uint8_t* rows[RowBand::MaxRows];
        for (int r = 0; r < first; ++r) {
            rows[r] = band.StorageRow(r, FRowBytes);
            band.Rows[r] = rows[r];
        }
        FFirst.ReadInto(rows, first);
        FNext += first;
        FFirstRows += first;
        done = first;
    }
    std::unique_lock<std::mutex> hold(FLock);
    // The rows handed out last time are no longer the reader's.
    for (size_t index : FRead)
        FFree.push_back(index);
    FRead.clear();
    if (FHanding && FHandedRows == FBandRows[FHanded]) {
        FFree.push_back(FHanded);
        FHanding = false;
    }
    if (FFirstInStep) {
        DropPassedBands();
        if (FFull.empty()) {
            // The second decompressor has not got here: the first, which is here, goes on
            // rather than wait, and the second will skip these rows.
            FTaken = std::max(FTaken, FNext + count - done);
            hold.unlock();
            FChanged.notify_all();
            uint8_t* rows[RowBand::MaxRows];
            for (int r = done; r < count; ++r) {
                rows[r] = band.StorageRow(r, FRowBytes);
                band.Rows[r] = rows[r];
            }
            FFirst.ReadInto(rows + done, count - done);
            FFirstRows += count - done;
            FNext += count - done;
            band.Count = count;
            return;
        }
        // From here on the rows are the second's; the first is left behind them.
        FFirstInStep = false;
        FHanded = FFull.front();
        FFull.pop_front();
        FHanding = true;
        FHandedRows = FNext - FBandStart[FHanded];
    }
    FChanged.notify_all();
    for (; done < count; ++done) {
        if (FHanding && FHandedRows == FBandRows[FHanded]) {
            FRead.push_back(FHanded);
            FHanding = false;
        }
        if (!FHanding) {
            FChanged.wait(hold, [this] { return !FFull.empty() || FError; });
            if (FFull.empty())
                std::rethrow_exception(FError);
            FHanded = FFull.front();
            FFull.pop_front();
            FHanding = true;
            FHandedRows = 0;
        }
        band.Rows[done] = BandRow(FHanded, FHandedRows++);
        ++FNext;
    }
    band.Count = count;
}

std::unique_ptr<RowSource> SplitJpegRows(JpegRowSource& rows, JpegSplitUse use) {
    const int split = JpegSplitRow(rows, use);
    if (split == 0)
        return nullptr;
    std::unique_ptr<JpegRowSource> second = rows.Twin();
    if (!second)
        return nullptr;
    return std::make_unique<JpegSplitRowSource>(rows, std::move(second), split);
}
