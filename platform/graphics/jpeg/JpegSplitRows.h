#pragma once
// One JPEG's rows decoded by two libjpeg decompressors on two threads. libjpeg can skip rows
// without producing them (it still reads their compressed data, but does no inverse DCT,
// upsampling or colour conversion), and the rows after a skip are the bytes a full decode
// gives. So the first decompressor decodes the rows above a split row while the second skips to
// it and decodes the rest; both end at about the same time when the split sits where the first
// one's decoding costs what the second one's skipping and decoding do.

#include "JpegDecoder.h"
#include "MappedSlab.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// What the caller's thread does besides the first decompressor's rows.
enum class JpegSplitUse {
    Decoding,   // nothing: the rows go into a picture
    Converting, // converts every row, the second decompressor's too
};

/// The row from which a second decompressor should decode the rows of `rows` (which must be at
/// its first row), for a machine of `cores` cores (0: this machine's count); 0 when one
/// decompressor does better: one core, a picture too small to gain, or rows that cannot be
/// shared (see JpegRowSource::RowsCanBeShared). A multiple of both the band height and the
/// iMCU row height, so that the second decompressor's bands are the ones the first would have
/// given and its skip ends where libjpeg need decode no row.
int JpegSplitRow(const JpegRowSource& rows, JpegSplitUse use, unsigned cores = 0);

/// How many bytes of rows the second decompressor may hold ahead of the reader.
constexpr size_t JpegSplitAheadBytes = size_t{32} << 20;

/// The rows of `first` read on the caller's thread down to `splitRow`, and from there the rows
/// of `second`, which skips to `splitRow` and decodes ahead on a thread of its own, holding at
/// most `aheadBytes` of rows (then it waits for the reader). When the reader gets to rows that
/// the second has not decoded yet (its thread found no free core, or the split came too soon),
/// and the first is still at them, the first decodes them instead of the reader waiting, and
/// the second skips them; once the reader takes rows of the second, the first is left behind.
/// A second that falls further behind while it skips gives up, so that a busy machine costs
/// about what one decompressor costs. Rows come in order, the bytes one decompressor gives,
/// and an error comes after the rows before it, as from one decompressor: the second one's
/// error only once the reader gets to it. Both sources are at
/// their first row; `splitRow` is a multiple of RowBand::MaxRows inside the picture. The reader
/// may ask for bands of any size; the second decompressor's bands are those NextBandRows gives
/// from where it starts decoding. `first` must outlive the source. `startSecond` false leaves
/// the second's thread unstarted until StartSecond, as for a test of a second that is late.
class JpegSplitRowSource : public RowSource {
public:
    JpegSplitRowSource(JpegRowSource& first, std::unique_ptr<JpegRowSource> second, int splitRow,
                       size_t aheadBytes = JpegSplitAheadBytes, bool startSecond = true);
    /// Stops the second decompressor (after the band it is decoding) and waits for it.
    ~JpegSplitRowSource() override;
    JpegSplitRowSource(const JpegSplitRowSource&) = delete;
    JpegSplitRowSource& operator=(const JpegSplitRowSource&) = delete;

    int Width() const override { return FFirst.Width(); }
    int Height() const override { return FFirst.Height(); }
    RowFormat Format() const override { return FFirst.Format(); }
    const TRGBQuad* Palette() const override { return FFirst.Palette(); }
    void ReadRows(int count, RowBand& band) override;
    /// The first decompressor's warning, else the second's when the reader took its rows:
    /// the second reads every row's data, the first only the rows it gave.
    std::string Warning() const override;

    int SplitRow() const { return FSplit; }
    /// The rows the first decompressor has given the reader, the split's included.
    int FirstRows() const { return FFirstRows; }
    void StartSecond();
    /// Waits until the second decompressor has rows past the reader's, or has ended, as a
    /// test of the reader taking its rows does. The second gives up when the reader's first
    /// decompressor keeps ahead of it: it would gain no ground.
    void WaitForSecond();

private:
    void Produce();
    void ProduceRows();
    bool Stopped();
    uint8_t* BandRow(size_t band, int row) const;
    void DropPassedBands();

    JpegRowSource& FFirst;
    std::unique_ptr<JpegRowSource> FSecond;
    const int FSplit;
    int FNext = 0;            // the next row the reader gets
    int FFirstRows = 0;       // of which the first decompressor gave this many
    bool FFirstInStep = true; // the first decompressor is at FNext
    const size_t FRowBytes;
    const size_t FBandCount;
    MappedSlab FSlab;                // FBandCount bands of RowBand::MaxRows rows
    std::vector<int> FBandRows;      // the rows each band holds
    std::vector<int> FBandStart;     // and the row it starts at
    int FTaken;                      // rows above it need not be decoded by the second
    std::deque<size_t> FFree, FFull; // indices of bands
    size_t FHanded = 0;              // the band the reader takes rows from
    int FHandedRows = 0;             // of which it has taken this many
    bool FHanding = false;           // FHanded is with the reader
    std::vector<size_t> FRead;       // bands whose rows the reader has until its next call
    bool FStop = false;
    bool FSecondEnded = false; // its thread has returned: rows all given, failed, or gave up
    std::exception_ptr FError;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::thread FThread; // last: starts once everything above is ready
};

/// `rows` read by two decompressors when JpegSplitRow finds that worth it (then `rows` must
/// outlive the result), else null: read `rows` alone.
std::unique_ptr<RowSource> SplitJpegRows(JpegRowSource& rows, JpegSplitUse use);
