/*
 * Runs the inner source on a reading thread, a few bands ahead of the converting thread. Band
 * slots pass by index from FFree to FFull, then to the consumer, then back to FFree. A band handed
 * out stays valid until the next ReadRows call, which frees its slot. A read error is kept and is
 * rethrown only once the bands read before it have been taken.
 */
#include "OverlappedRows.h"

#include <algorithm>

OverlappedRowSource::OverlappedRowSource(RowSource& inner, int depth)
    : FInner(inner), FWidth(inner.Width()), FHeight(inner.Height()), FFormat(inner.Format()),
      FBottomUp(inner.BottomUp()), FPalette(inner.Palette()),
      FBands(static_cast<size_t>(std::max(depth, 2))) {
    for (size_t i = 0; i < FBands.size(); ++i)
        FFree.push_back(i);
    FThread = std::thread([this] { Produce(); });
}

OverlappedRowSource::~OverlappedRowSource() {
    {
        std::lock_guard<std::mutex> hold(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void OverlappedRowSource::Produce() {
    for (int y = 0; y < FHeight;) {
        const int count = NextBandRows(FHeight, y, FBottomUp);
        size_t index;
        {
            std::unique_lock<std::mutex> hold(FLock);
            // Waiting here, the thread sees FStop from the destructor and returns without reading
            // further.
            FChanged.wait(hold, [this] { return FStop || !FFree.empty(); });
            if (FStop)
                return;
            index = FFree.front();
            FFree.pop_front();
        }
        try {
            FInner.ReadRows(count, FBands[index]);
        } catch (...) {
            std::lock_guard<std::mutex> hold(FLock);
            FError = std::current_exception();
            FChanged.notify_all();
            return;
        }
        {
            std::lock_guard<std::mutex> hold(FLock);
            FFull.push_back(index);
        }
        FChanged.notify_all();
        y += count;
    }
}

void OverlappedRowSource::ReadRows(int count, RowBand& band) {
    std::unique_lock<std::mutex> hold(FLock);
    // The band given on the previous call is freed only now, since the consumer used its row
    // pointers until this call.
    if (FHanding) {
        FFree.push_back(FHanded);
        FHanding = false;
        FChanged.notify_all();
    }
    FChanged.wait(hold, [this] { return !FFull.empty() || FError; });
    if (FFull.empty())
        std::rethrow_exception(FError);
    FHanded = FFull.front();
    FFull.pop_front();
    FHanding = true;
    const RowBand& ready = FBands[FHanded];
    // Only row pointers are copied; the pixels stay in the slot's band.
    std::copy_n(ready.Rows, ready.Count, band.Rows);
    band.Count = std::min(ready.Count, count);
}
