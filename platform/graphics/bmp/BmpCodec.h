#pragma once
// Reading and writing Windows bitmap (DIB) files.

#include "Files.h"
#include "PixelStore.h"

#include <optional>

/// Decodes a BMP file into `store`. An empty input gives an empty store. Accepts the OS/2
/// core header, BITMAPINFOHEADER and its V2 to V5 extensions; 1-, 4- and 8-bit palettes
/// (short ones padded with black), RLE4 and RLE8 (runs must stay inside their rows), 16 and 32 bits
/// with or without bit fields, 24 bits, and top-down rows. Fails with "Stream read error" for a
/// file shorter than its headers, "Bitmap image is not valid" (with the reason) for a malformed
/// one, and a size message for one beyond the picture limit; sizes are checked before allocating.
void ReadBmp(const uint8_t* data, size_t size, PixelStore& store);

/// Where the rows of a BMP file lie, so that they can be read straight from the file: the
/// picture a loaded store would hold, less its pixels.
struct BmpRowLayout {
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pf24bit;
    bool TopDown = false;
    std::vector<TRGBQuad> Palette; // as PixelStore::Palette
    uint64_t PixelsOffset = 0;     // of the first row the file holds, from the file's start
    uint64_t PixelsEnd = 0;        // the file's end, where run-length data stops at the latest
    size_t FileStride = 0;         // bytes from one row of the file to the next (uncompressed)
    size_t RowBytes = 0;           // bytes of pixels in each row, as a store holds it
    int RunLengthBits = 0;         // 4 or 8 for run-length rows (see RleRows), else 0
};

/// The layout of a BMP file of `fileSize` bytes whose first `headSize` bytes, `head`, hold its
/// headers and colour table: uncompressed rows, or run-length ones to decode with RleRows.
/// Nothing for any file whose headers ReadBmp would refuse, uncompressed rows that are not all
/// in the file, bit fields that need decoding, or headers that go past `head`: those are for
/// ReadBmp, whose pixels these rows then are byte for byte (run-length data that RleRows
/// refuses ReadBmp refuses too).
std::optional<BmpRowLayout> PlanBmpRows(const uint8_t* head, size_t headSize, uint64_t fileSize);

/// What a packed DIB's header says, for callers with rules of their own, and where its
/// uncompressed pixels end (0 for run-length data).
struct PackedDib {
    uint32_t HeaderSize = 0;
    int BitCount = 0;
    uint32_t Compression = 0;
    size_t PixelsEnd = 0;
};

/// Decodes a packed DIB: info header, colour table and pixels one after another, as icon
/// entries store them. Takes the formats and fails as ReadBmp does. With `heightCountsMask` the
/// header's height counts a mask's rows after the pixels too, as in an icon, and half of it are
/// pixel rows.
PackedDib ReadPackedDib(const uint8_t* data, size_t size, PixelStore& store,
                        bool heightCountsMask = false);

/// A BMP file of the store: BITMAPINFOHEADER, bottom-up rows, 16-bit pictures as bit fields.
ByteArray WriteBmp(const PixelStore& store);
