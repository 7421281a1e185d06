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

class OverlappedRowSource : public RowSource {
public:
    /// Starts reading `inner` at once, at most `depth` bands ahead of the consumer. The consumer
    /// asks for the bands NextBandRows gives, as ConvertRows does.
    explicit OverlappedRowSource(RowSource& inner, int depth = 4);
    /// Stops the reading thread (after the band it is reading) and waits for it.
    ~OverlappedRowSource() override;
    OverlappedRowSource(const OverlappedRowSource&) = delete;
    OverlappedRowSource& operator=(const OverlappedRowSource&) = delete;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    RowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette; }
    bool BottomUp() const override { return FBottomUp; }
    /// The next band as the reading thread left it; the source's error once the bands read
    /// before it have been handed out.
    void ReadRows(int count, RowBand& band) override;
    /// The source's, once every band has been handed out (the reading thread is then done).
    std::string Warning() const override { return FInner.Warning(); }

private:
    void Produce();

    RowSource& FInner;
    const int FWidth, FHeight;
    const RowFormat FFormat;
    const bool FBottomUp;
    const TRGBQuad* const FPalette;
    std::vector<RowBand> FBands;
    std::deque<size_t> FFree, FFull; // indices into FBands
    size_t FHanded = 0;
    bool FHanding = false; // FHanded is with the consumer
    bool FStop = false;
    std::exception_ptr FError;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::thread FThread; // last: starts once everything above is ready
};
