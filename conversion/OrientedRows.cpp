/*
 * Wraps a row source so that it shows one of the EXIF orientations 2 to 8. FlippedRows reverses
 * each row's pixels when mirroring. For a flip it moves no row and only reports the opposite row
 * order, so the consumer places the rows upside down. TurnedRows copies the whole source into a
 * top-down buffer on the first read, then builds each output row from one stored column.
 * OrientedRows picks the wrapper, and the source it wraps must outlive it.
 */
#include "OrientedRows.h"

#include "PixelStore.h"

#include <cstring>
#include <vector>

namespace {

// Mirrors each row when asked, and reads the rows as bottom row first when flipped.
class FlippedRows : public RowSource {
public:
    FlippedRows(RowSource& rows, bool mirror, bool flip)
        : FRows(rows), FMirror(mirror), FFlip(flip),
          FPixel(static_cast<size_t>(BytesPerPixel(rows.Format()))) {}

    int Width() const override { return FRows.Width(); }
    int Height() const override { return FRows.Height(); }
    RowFormat Format() const override { return FRows.Format(); }
    const TRGBQuad* Palette() const override { return FRows.Palette(); }
    // A flip is only this inversion. A top-down source then reads as bottom-up, so its first row
    // lands at the bottom.
    bool BottomUp() const override { return FRows.BottomUp() != FFlip; }
    std::string Warning() const override { return FRows.Warning(); }

    void ReadRows(int count, RowBand& band) override {
        if (!FMirror) {
            FRows.ReadRows(count, band);
            return;
        }
        // The source fills the wrapper's own band, and the mirrored copies go into the caller's
        // band storage, so the source's buffers are never written.
        FRows.ReadRows(count, FInner);
        const size_t width = static_cast<size_t>(Width());
        for (int r = 0; r < FInner.Count; ++r) {
            uint8_t* out = band.StorageRow(r, width * FPixel);
            const uint8_t* in = FInner.Rows[r];
            for (size_t x = 0; x < width; ++x)
                std::memcpy(out + x * FPixel, in + (width - 1 - x) * FPixel, FPixel);
            band.Rows[r] = out;
        }
        band.Count = FInner.Count;
    }

private:
    RowSource& FRows;
    const bool FMirror, FFlip;
    const size_t FPixel;
    RowBand FInner;
};

// A quarter turn: every row is read first, then the picture's columns become its rows.
class TurnedRows : public RowSource {
public:
    TurnedRows(RowSource& rows, int orientation)
        : FRows(rows), FOrientation(orientation),
          FPixel(static_cast<size_t>(BytesPerPixel(rows.Format()))) {}

    int Width() const override { return FRows.Height(); }
    int Height() const override { return FRows.Width(); }
    RowFormat Format() const override { return FRows.Format(); }
    const TRGBQuad* Palette() const override { return FRows.Palette(); }
    std::string Warning() const override { return FRows.Warning(); }

    void ReadRows(int count, RowBand& band) override {
        if (FPicture.empty())
            ReadPicture();
        const size_t width = static_cast<size_t>(Width());
        const int sourceWidth = FRows.Width(), sourceHeight = FRows.Height();
        // FNext carries the output row across calls, so successive ReadRows calls continue down
        // the turned picture.
        for (int r = 0; r < count; ++r, ++FNext) {
            uint8_t* out = band.StorageRow(r, width * FPixel);
            const int v = FNext;
            for (int u = 0; u < static_cast<int>(width); ++u) {
                // The stored pixel shown at column u of row v.
                const bool mirrored = FOrientation == 7 || FOrientation == 8;
                const bool reversed = FOrientation == 6 || FOrientation == 7;
                // Output row v comes from stored column v, read from the right when mirrored (7
                // and 8). Output column u comes from stored row u, read from the bottom when
                // reversed (6 and 7). For example, with orientation 6 and a source 3 wide and 2
                // high, row 0, column 0 takes stored pixel (0, 1).
                const int x = mirrored ? sourceWidth - 1 - v : v;
                const int y = reversed ? sourceHeight - 1 - u : u;
                std::memcpy(out + static_cast<size_t>(u) * FPixel, Stored(x, y), FPixel);
            }
            band.Rows[r] = out;
        }
        band.Count = count;
    }

private:
    void ReadPicture() {
        const size_t rowBytes = static_cast<size_t>(FRows.Width()) * FPixel;
        FPicture.resize(rowBytes * static_cast<size_t>(FRows.Height()));
        RowBand band;
        for (int done = 0; done < FRows.Height();) {
            // Bands are read in the sizes and order NextBandRows gives the source, as any consumer
            // of a source reads them.
            const int count = NextBandRows(FRows.Height(), done, FRows.BottomUp());
            FRows.ReadRows(count, band);
            for (int r = 0; r < band.Count; ++r) {
                // Bottom-up rows are stored from the last row upward. With a height of 5, the
                // first row read goes to row 4, so the buffer is always top-down.
                const int y = FRows.BottomUp() ? FRows.Height() - 1 - (done + r) : done + r;
                std::memcpy(FPicture.data() + rowBytes * static_cast<size_t>(y), band.Rows[r],
                            rowBytes);
            }
            done += band.Count;
        }
    }

    const uint8_t* Stored(int x, int y) const {
        return FPicture.data() + (static_cast<size_t>(y) * static_cast<size_t>(FRows.Width()) +
                                  static_cast<size_t>(x)) *
                                     FPixel;
    }

    RowSource& FRows;
    const int FOrientation;
    const size_t FPixel;
    std::vector<uint8_t> FPicture;
    int FNext = 0;
};

} // namespace

// Orientation 3 is a mirror plus a flip, which is a half turn. Orientation 1 and any value outside
// 2..8 give null.
std::unique_ptr<RowSource> OrientedRows(RowSource& rows, int orientation) {
    switch (orientation) {
    case 2:
        return std::make_unique<FlippedRows>(rows, true, false);
    case 3:
        return std::make_unique<FlippedRows>(rows, true, true);
    case 4:
        return std::make_unique<FlippedRows>(rows, false, true);
    case 5:
    case 6:
    case 7:
    case 8:
        return std::make_unique<TurnedRows>(rows, orientation);
    default:
        return nullptr;
    }
}
