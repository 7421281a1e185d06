#pragma once
// Size limits for decoded pictures. A header that claims more is refused before anything is
// allocated, so a small hostile file can never make the program reserve gigabytes.

#include <cstdint>
#include <string>

/// The most pixels a picture may have: by default 2^28, a 16384 x 16384 square (1 GiB at 32
/// bits). Fuzzing and tests lower it, so that the decoders refuse large pictures as they would
/// refuse larger ones, before drawing them.
int64_t MaxPicturePixels();
constexpr int64_t DefaultMaxPicturePixels = int64_t{1} << 28;

/// Sets the most pixels a picture may have, for every thread; returns the limit it replaces.
int64_t SetMaxPicturePixels(int64_t pixels);

/// The picture limit lowered for as long as it lives, then put back.
class ScopedPictureLimit {
public:
    explicit ScopedPictureLimit(int64_t pixels) : FBefore(SetMaxPicturePixels(pixels)) {}
    ~ScopedPictureLimit() { SetMaxPicturePixels(FBefore); }
    ScopedPictureLimit(const ScopedPictureLimit&) = delete;
    ScopedPictureLimit& operator=(const ScopedPictureLimit&) = delete;

private:
    int64_t FBefore;
};

/// True when a picture of this size may be decoded.
inline bool PictureSizeAllowed(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && (width == 0 || height <= MaxPicturePixels() / width);
}

/// The most pixels a metafile's records may paint in all, counted on the picture at each drawing
/// call (a shape's box, a bitmap's target, a line of text): eight times the largest picture.
/// Drawing costs time in proportion, and a few kilobytes of records can ask for hours of it.
inline int64_t MaxMetafilePaint() {
    return 8 * MaxPicturePixels();
}

/// A picture held whole in memory may have this many pixels (128 MiB at 32 bits), or
/// HeldPixelsPerByte for every byte of its file if that is more: a few kilobytes of data that
/// claim a picture of gigabytes are refused, a photograph of its size is not.
constexpr int64_t MinHeldPixels = int64_t{1} << 25;
constexpr int64_t HeldPixelsPerByte = 16;

/// True when a picture of this size, from `bytes` bytes of data, may be held whole.
inline bool HeldPictureAllowed(int64_t width, int64_t height, int64_t bytes) {
    const int64_t most =
        bytes > MinHeldPixels / HeldPixelsPerByte ? bytes * HeldPixelsPerByte : MinHeldPixels;
    return PictureSizeAllowed(width, height) && (width == 0 || height <= most / width);
}

/// Fails with "<kind> is too large for its data: W x H pixels from N bytes, more than the M
/// pixels held whole for data of that size".
[[noreturn]] void PictureTooLargeForItsData(const char* kind, int64_t width, int64_t height,
                                            int64_t bytes);

/// Fails as PictureTooLargeForItsData does or, for data of unknown size (`bytes` < 0, a pipe),
/// with "<kind> is too large to read from a pipe: W x H pixels, more than the M held whole for
/// data of unknown size (give it as a file)"; M is what HeldPictureAllowed allows with no data.
[[noreturn]] void HeldPictureTooLarge(const char* kind, int64_t width, int64_t height,
                                      int64_t bytes);

/// Fails with "<kind> is too large: W x H pixels, more than the limit of 268,435,456 pixels".
[[noreturn]] void PictureTooLarge(const char* kind, int64_t width, int64_t height);

/// A number as a reader takes it in at a glance: its digits in groups of three, "268,435,456".
std::string GroupedDigits(int64_t number);

/// A picture whose rows are converted as they are decoded is never held, so its size costs time,
/// not memory: it may have MaxPicturePixels, or StreamedPixelsPerByte for every byte of its
/// data if that is more (the flattest real photograph needs a byte for every few dozen
/// pixels). `bytes` < 0: the data's size is unknown (a pipe), and only MaxPicturePixels holds.
/// A limit lowered below the default holds for streamed pictures as for held ones, so that a
/// fuzzed picture streamed and the same loaded are refused alike.
constexpr int64_t StreamedPixelsPerByte = 256;
inline bool StreamedPictureAllowed(int64_t width, int64_t height, int64_t bytes) {
    if (width <= 0 || height <= 0 || PictureSizeAllowed(width, height) ||
        MaxPicturePixels() < DefaultMaxPicturePixels)
        return PictureSizeAllowed(width, height);
    return bytes > 0 && bytes <= INT64_MAX / StreamedPixelsPerByte &&
           height <= bytes * StreamedPixelsPerByte / width;
}

/// Fails with "<kind> is too large for its data: W x H pixels from N bytes, more than the M
/// pixels converted from data of that size" (or "... from a pipe" when the size is unknown).
[[noreturn]] void StreamedPictureTooLarge(const char* kind, int64_t width, int64_t height,
                                          int64_t bytes);
