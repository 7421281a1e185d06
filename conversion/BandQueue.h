#pragma once
// Decoding and converting on two threads: a source read a few bands ahead on a thread of its
// own, its bands handed to the converting thread through a bounded queue, never copied.

#include "RowSource.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class TOverlappedRowSource : public TRowSource {
public:
    /// Starts reading `inner` at once, at most `depth` bands ahead of the consumer. The consumer
    /// asks for the bands NextBandRows gives, as ConvertRows does.
    explicit TOverlappedRowSource(TRowSource& inner, int depth = 4);
    /// Stops the reading thread (after the band it is reading) and waits for it.
    ~TOverlappedRowSource() override;
    TOverlappedRowSource(const TOverlappedRowSource&) = delete;
    TOverlappedRowSource& operator=(const TOverlappedRowSource&) = delete;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    TRowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette; }
    bool BottomUp() const override { return FBottomUp; }
    /// The next band as the reading thread left it; the source's error once the bands read
    /// before it have been handed out.
    void ReadRows(int count, TRowBand& band) override;

private:
    void Produce();

    TRowSource& FInner;
    const int FWidth, FHeight;
    const TRowFormat FFormat;
    const bool FBottomUp;
    const TRGBQuad* const FPalette;
    std::vector<TRowBand> FBands;
    std::deque<size_t> FFree, FFull; // indices into FBands
    size_t FHanded = 0;
    bool FHanding = false; // FHanded is with the consumer
    bool FStop = false;
    std::exception_ptr FError;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::thread FThread; // last: starts once everything above is ready
};
