#include "BmpRle.h"

#include "Exception.h"
#include "Files.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstring>

void InvalidBitmap(const char* reason) {
    throw EInvalidGraphic(Format("Bitmap image is not valid: %s", reason));
}

RleInput::RleInput(const uint8_t* data, size_t size) : FNext(data), FEnd(data + size) {}

// A block large enough that a picture's data takes few reads, small beside its rows.
RleInput::RleInput(int fd, uint64_t offset, uint64_t end)
    : FFd(fd), FFileNext(offset), FFileEnd(std::max(offset, end)), FBuffer(64 * 1024) {
    FNext = FEnd = FBuffer.data();
}

size_t RleInput::Refill(size_t count) {
    size_t held = static_cast<size_t>(FEnd - FNext);
    if (FFd >= 0 && FFileNext < FFileEnd) {
        // The bytes not yet used go to the front, the file's next block after them.
        std::memmove(FBuffer.data(), FNext, held);
        const size_t room =
            static_cast<size_t>(std::min<uint64_t>(FBuffer.size() - held, FFileEnd - FFileNext));
        size_t got = 0;
        if (ReadAt(FFd, FFileNext, FBuffer.data() + held, room, got) != 0 || got != room)
            throw EReadError(StreamReadErrorMessage);
        FFileNext += got;
        held += got;
        FNext = FBuffer.data();
        FEnd = FNext + held;
    }
    return std::min(held, count);
}

// The pixels of a row with its padding to 4 bytes, as an uncompressed row stores them.
static int PaddedWidth(int width, int bits) {
    const int64_t rowBits = (static_cast<int64_t>(width) * bits + 31) / 32 * 32;
    return static_cast<int>(rowBits / bits);
}

RleRows::RleRows(int width, int height, int bits, RleInput& input)
    : FWidth(width), FPaddedWidth(PaddedWidth(width, bits)), FHeight(height), FFour(bits == 4),
      FRowBytes(FFour ? (static_cast<size_t>(width) + 1) / 2 : static_cast<size_t>(width)),
      FInput(input) {}

// Writes `count` pixels at the current place: the index byte `bytes[0]` repeated (a run), or
// the pixels packed at `bytes` (an absolute run).
inline void RleRows::Put(uint8_t* row, int count, const uint8_t* bytes, bool repeated) {
    // Some writers encode each row with its padding, so runs end up to 3 bytes past the
    // picture's edge; viewers draw those rows clipped, and so does this. A run further out is
    // damage.
    if (FFileRow >= FHeight || FX + count > FPaddedWidth)
        InvalidBitmap("a run passes the end of its row");
    const int x = FX;
    FX += count;
    count = std::min(count, FWidth - x);
    if (count <= 0)
        return;
    uint8_t* out = row + x;
    if (!FFour && repeated && count <= 8) {
        // Writers often make runs of a pixel or two, for which a call to memset costs more
        // than the pixels.
        for (int k = 0; k < count; ++k)
            out[k] = bytes[0];
    } else if (!FFour) {
        if (repeated)
            std::memset(out, bytes[0], static_cast<size_t>(count));
        else
            std::memcpy(out, bytes, static_cast<size_t>(count));
    } else {
        // The row was cleared and each pixel is written once, so a nibble is or-ed in.
        for (int k = 0; k < count; ++k) {
            const uint8_t packed = bytes[repeated ? 0 : k >> 1];
            const int index = (k & 1) ? packed & 0x0F : packed >> 4;
            const int at = x + k;
            row[at >> 1] = static_cast<uint8_t>(row[at >> 1] | ((at & 1) ? index : index << 4));
        }
    }
}

// One run or escape of the data.
inline void RleRows::Step(uint8_t* row) {
    if (FInput.Available(2) < 2)
        InvalidBitmap("the file ends inside its pixels");
    const uint8_t count = FInput.Data()[0];
    const uint8_t value = FInput.Data()[1];
    FInput.Skip(2);
    if (count > 0) {
        Put(row, count, &value, true);
        return;
    }
    if (value == 0) { // end of line
        FX = 0;
        ++FFileRow;
    } else if (value == 1) { // end of bitmap
        FEnded = true;
        return;
    } else if (value == 2) { // delta
        if (FInput.Available(2) < 2)
            InvalidBitmap("the file ends inside its pixels");
        FX += FInput.Data()[0];
        FFileRow += FInput.Data()[1];
        FInput.Skip(2);
        if (FX > FWidth || FFileRow > FHeight)
            InvalidBitmap("a jump leaves the picture");
    } else { // absolute run of `value` pixels, padded to a 16-bit boundary
        const size_t bytes = FFour ? (static_cast<size_t>(value) + 1) / 2 : value;
        const size_t padded = (bytes + 1) & ~size_t{1};
        const size_t available = FInput.Available(padded);
        if (available < bytes)
            InvalidBitmap("the file ends inside its pixels");
        Put(row, value, FInput.Data(), false);
        FInput.Skip(std::min(padded, available));
    }
    // Rows past the top are allowed only for the end-of-bitmap mark that follows.
    if (FFileRow > FHeight)
        InvalidBitmap("its rows pass the top of the picture");
}

void RleRows::NextRow(uint8_t* row) {
    std::memset(row, 0, FRowBytes);
    const int target = FRowsDone++;
    // A row the data jumps over, or never reaches, stays at entry 0.
    while (!FEnded && FFileRow == target)
        Step(row);
    // The data goes on to its end-of-bitmap mark; anything that would draw past the top fails.
    if (FRowsDone == FHeight)
        while (!FEnded)
            Step(nullptr);
}
