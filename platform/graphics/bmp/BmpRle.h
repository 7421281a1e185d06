#pragma once
// Run-length BMP pixels (RLE8, RLE4) decoded a row at a time in the order the file stores
// them, bottom row first. The loader and the conversion that reads a file's rows share this one
// decoder, so both take and refuse exactly the same data.

#include <cstddef>
#include <cstdint>
#include <vector>

/// The loader's refusal of a malformed bitmap: "Bitmap image is not valid: " and the reason.
[[noreturn]] void InvalidBitmap(const char* reason);

/// The run-length data: all of it in memory, or read from an open file a block at a time.
class RleInput {
public:
    /// Reads `size` bytes at `data`, which outlive the input.
    RleInput(const uint8_t* data, size_t size);
    /// Reads the bytes of the open file `fd` from `offset` up to `end`, a block at a time; the
    /// descriptor stays the caller's.
    RleInput(int fd, uint64_t offset, uint64_t end);
    RleInput(const RleInput&) = delete;
    RleInput& operator=(const RleInput&) = delete;

    /// How many of the next `count` bytes (at most MaxAvailable) are at Data(): all of them
    /// unless the data ends first. Fails with "Stream read error" when the file no longer
    /// holds them.
    size_t Available(size_t count) {
        const size_t held = static_cast<size_t>(FEnd - FNext);
        return held >= count ? count : Refill(count);
    }
    const uint8_t* Data() const { return FNext; }
    void Skip(size_t count) { FNext += count; }

    static constexpr size_t MaxAvailable = 256;

private:
    size_t Refill(size_t count);

    const uint8_t* FNext;
    const uint8_t* FEnd;
    int FFd = -1;
    uint64_t FFileNext = 0; // the file's next byte not yet in FBuffer
    uint64_t FFileEnd = 0;
    std::vector<uint8_t> FBuffer;
};

/// The rows of run-length data of a picture `width` x `height` at 4 or 8 bits per pixel.
/// Pixels the data skips (with a jump or an early end of line or of the bitmap) are palette
/// entry 0. A run that passes the end of its row into the row's padding to 4 bytes is clipped
/// at the row's end, as writers that encode the padding leave them. A run past the padding, a
/// jump out of the picture and data that stops before the end-of-bitmap mark are refused: such
/// a file was damaged or cut, and drawing what is left would pass garbage off as the picture.
class RleRows {
public:
    RleRows(int width, int height, int bits, RleInput& input);

    /// The bytes of a row: its pixels packed as in an uncompressed row of the depth.
    size_t RowBytes() const { return FRowBytes; }

    /// Decodes the next row, bottom row first, into `row` (RowBytes() bytes). The last row
    /// also reads the rest of the data, up to the end-of-bitmap mark. Fails with "Bitmap image
    /// is not valid: " and the reason at the first fault, where loading the file whole would.
    void NextRow(uint8_t* row);

private:
    void Step(uint8_t* row);
    void Put(uint8_t* row, int count, const uint8_t* indexes, bool repeated);

    const int FWidth;
    const int FPaddedWidth; // how far runs may reach, clipped at FWidth
    const int FHeight;
    const bool FFour;
    const size_t FRowBytes;
    RleInput& FInput;
    int FX = 0;
    int FFileRow = 0; // the row the data addresses, from the bottom
    int FRowsDone = 0;
    bool FEnded = false;
};
