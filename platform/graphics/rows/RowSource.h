#pragma once
// Pixels delivered a band of rows at a time, top row first (or, where a file allows no other
// order, bottom row first), so that a picture can be converted while it is read and never has
// to exist whole in memory.

#include "PixelStore.h"

#include <cstdint>
#include <string>
#include <vector>

/// How a delivered row holds its pixels.
enum class RowFormat {
    Bgr24,    // blue, green, red
    Bgrx32,   // blue, green, red, a fourth byte that means nothing
    Indexed8, // one byte per pixel, an index into the source's 256-entry palette
};

int BytesPerPixel(RowFormat format);

/// How a source delivers rows stored in `format`: 24-bit and 8-bit rows as they are, every
/// other format as (or expanded to) 32 bits.
RowFormat RowFormatFor(TPixelFormat format);

/// Up to MaxRows rows. A source either writes the rows into Storage (decoders) or points Rows
/// at memory of its own that lives as long as the source (a loaded bitmap).
struct RowBand {
    static constexpr int MaxRows = 14;
    std::vector<uint8_t> Storage;
    const uint8_t* Rows[MaxRows] = {};
    int Count = 0;

    /// Room for MaxRows rows of `rowBytes`; the bytes are not cleared, a source overwrites them.
    uint8_t* StorageRow(int index, size_t rowBytes);
};

class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual RowFormat Format() const = 0;
    /// For Indexed8 rows, 256 entries; the entries beyond the picture's colours are black.
    /// Valid from construction on.
    virtual const TRGBQuad* Palette() const { return nullptr; }

    /// Whether the rows come bottom row first, as a file stores them that can be read in no
    /// other order.
    virtual bool BottomUp() const { return false; }

    /// Delivers the next `count` rows (1..RowBand::MaxRows, no more than remain) into `band`.
    /// Throws the reader's error; the rows delivered before stay valid.
    virtual void ReadRows(int count, RowBand& band) = 0;

    /// The first damage the decoder has read past so far, in the user's words ("the picture
    /// ends early (Premature end of JPEG file)"): the rows it spoiled came out grey, not
    /// refused. Empty when there was none. Asked once the rows have been read.
    virtual std::string Warning() const { return {}; }
};

/// The rows of the next band, `done` rows into a source of `height` rows, as a conversion asks
/// for them: bands of whole lines of cells, the short band of rows below the last line last,
/// or first when the rows come bottom-up.
int NextBandRows(int height, int done, bool bottomUp);
