#pragma once
// The pixel memory of a device-independent bitmap and the facts about its pixel formats that
// the bitmap, its codecs and the decoders share. Knows no file format and no picture class.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

enum TPixelFormat { pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

/// A palette entry, in the byte order of a DIB colour table.
struct TRGBQuad {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
};

int BitsPerPixel(TPixelFormat format);

/// Memory from calloc, whose large blocks are pages the system zeroes only when first touched:
/// a picture's background costs nothing until it is drawn on, and a decoder that writes every
/// byte touches each page once. Elements made without a value keep that zero.
template <class T> struct TZeroedAllocator {
    using value_type = T;
    TZeroedAllocator() = default;
    template <class U> TZeroedAllocator(const TZeroedAllocator<U>&) {}
    T* allocate(size_t count) {
        void* memory = std::calloc(count, sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) { std::free(memory); }
    template <class U> void construct(U*) {}
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const TZeroedAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const TZeroedAllocator<U>&) const { return false; }
};

/// The pixel memory of a bitmap. Rows are `Stride` bytes apart, padded to 4 bytes.
struct PixelStore {
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pf24bit;
    bool TopDown = false;
    size_t Stride = 0;
    std::vector<uint8_t, TZeroedAllocator<uint8_t>> Bits;
    std::vector<TRGBQuad> Palette; // 2^bits entries for the palette formats, else empty

    /// Allocates the pixels, zeroed or not; the padding at the end of each row is zeroed
    /// either way. Fails for sizes beyond the picture limit.
    PixelStore(int width, int height, TPixelFormat format, bool topDown = false);
    PixelStore() = default;

    uint8_t* Row(int row) {
        return Bits.data() + Stride * static_cast<size_t>(TopDown ? row : Height - 1 - row);
    }
    const uint8_t* Row(int row) const {
        return Bits.data() + Stride * static_cast<size_t>(TopDown ? row : Height - 1 - row);
    }
};

/// Row stride in bytes for a width and bit depth, as a DIB pads it.
size_t DibStride(int width, int bitsPerPixel);

/// Entries in a DIB colour table: the header's count of colours used, or all 2^bits when it
/// says 0 or more than the depth can index; none above 8 bits per pixel.
size_t DibPaletteSize(int bitsPerPixel, uint32_t coloursUsed = 0);

/// A channel of `bits` bits (1 to 32) as 8 bits. Narrow channels repeat their bits, so that
/// their maximum becomes 255 and 0 stays 0; wide ones keep their top 8 bits.
constexpr uint8_t ChannelTo8Bits(uint32_t value, int bits) {
    if (bits >= 8)
        return static_cast<uint8_t>(value >> (bits - 8));
    uint32_t result = 0;
    int filled = 0;
    while (filled < 8) {
        result = (result << bits) | value;
        filled += bits;
    }
    return static_cast<uint8_t>(result >> (filled - 8));
}

/// Writes `width` pixels of a row as 32-bit pixels (blue, green, red, fourth byte) into `out`.
/// A 32-bit row is copied as it is, its fourth bytes included; other formats get a fourth byte
/// of 0. `palette` is read by the palette formats only.
using RowExpander = void (*)(const uint8_t* in, int width, const TRGBQuad* palette, uint8_t* out);

/// The row routine for a format. Choose it once, before the loop over the rows.
RowExpander RowExpanderFor(TPixelFormat format);
