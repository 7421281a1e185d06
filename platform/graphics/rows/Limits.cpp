/*
 * Holds the process-wide pixel limit and raises the EInvalidGraphic errors for pictures whose
 * declared size breaks a limit. The header's checks decide whether a size is allowed, and these
 * functions only build the message, with the kind, the width and height, and whichever limit
 * applied. The held and streamed variants choose between a message for unknown-size data (bytes <
 * 0), a message for the fixed limit, and a message for the limit derived from the data's size.
 */
#include "Limits.h"

#include "Exception.h"
#include "SysUtils.h"

#include <algorithm>
#include <atomic>

namespace {
// Starts at the default. Relaxed loads and exchanges suffice because no other data is published
// together with the limit.
std::atomic<int64_t> PictureLimit{DefaultMaxPicturePixels};
} // namespace

int64_t MaxPicturePixels() {
    return PictureLimit.load(std::memory_order_relaxed);
}

int64_t SetMaxPicturePixels(int64_t pixels) {
    // Returns the previous limit, which is what lets ScopedPictureLimit put it back in its
    // destructor.
    return PictureLimit.exchange(pixels, std::memory_order_relaxed);
}

namespace {

[[noreturn]] void TooLargeForItsData(const char* kind, int64_t width, int64_t height, int64_t bytes,
                                     int64_t most, const char* what) {
    throw EInvalidGraphic(Format("%s is too large for its data: %lld x %lld pixels from %lld "
                                 "bytes, more than the %lld pixels %s data of that size",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height), static_cast<long long>(bytes),
                                 static_cast<long long>(most), what));
}

} // namespace

void PictureTooLargeForItsData(const char* kind, int64_t width, int64_t height, int64_t bytes) {
    // This repeats HeldPictureAllowed's bound. For 1,000,000 bytes, 16,000,000 is below 2^25, so
    // 33,554,432 pixels are allowed. For 4,000,000 bytes, 64,000,000 are allowed.
    TooLargeForItsData(kind, width, height, bytes,
                       std::max(MinHeldPixels, bytes * HeldPixelsPerByte), "held whole for");
}

void HeldPictureTooLarge(const char* kind, int64_t width, int64_t height, int64_t bytes) {
    // Negative bytes means the size is unknown, so only MinHeldPixels can apply.
    if (bytes < 0)
        throw EInvalidGraphic(Format("%s is too large to read from a pipe: %lld x %lld pixels, "
                                     "more than the %lld held whole for data of unknown size "
                                     "(give it as a file)",
                                     kind, static_cast<long long>(width),
                                     static_cast<long long>(height),
                                     static_cast<long long>(MinHeldPixels)));
    PictureTooLargeForItsData(kind, width, height, bytes);
}

std::string GroupedDigits(int64_t number) {
    std::string digits = std::to_string(number);
    // Skips a leading minus sign, so that it is never grouped. For 268435456, commas go in at 6
    // and then at 3, giving "268,435,456". For -1000, one comma goes in at 2, giving "-1,000".
    const size_t first = number < 0 ? 1 : 0;
    for (size_t at = digits.size(); at > first + 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

void PictureTooLarge(const char* kind, int64_t width, int64_t height) {
    throw EInvalidGraphic(Format("%s is too large: %lld x %lld pixels, more than the limit of %s "
                                 "pixels",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height),
                                 GroupedDigits(MaxPicturePixels()).c_str()));
}

void StreamedPictureTooLarge(const char* kind, int64_t width, int64_t height, int64_t bytes) {
    // A lowered limit is applied as StreamedPictureAllowed applies it, so the message is the plain
    // limit one.
    if (MaxPicturePixels() < DefaultMaxPicturePixels)
        PictureTooLarge(kind, width, height);
    if (bytes < 0)
        throw EInvalidGraphic(Format("%s is too large to read from a pipe: %lld x %lld pixels, "
                                     "more than %lld (give it as a file)",
                                     kind, static_cast<long long>(width),
                                     static_cast<long long>(height),
                                     static_cast<long long>(MaxPicturePixels())));
    // For 2,000,000 bytes, 512,000,000 exceeds 268,435,456 and is reported as the bound.
    TooLargeForItsData(kind, width, height, bytes,
                       std::max(MaxPicturePixels(), bytes * StreamedPixelsPerByte),
                       "converted from");
}
