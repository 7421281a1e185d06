/*
 * Holds the largest picture that may be created, in pixels, as one process-wide atomic value, and
 * raises the two errors that report a picture beyond a limit.
 */
#include "Limits.h"

#include "Exception.h"
#include "SysUtils.h"

#include <algorithm>
#include <atomic>

namespace {
// 1 << 28, or 268,435,456 pixels, by default.
std::atomic<int64_t> PictureLimit{int64_t{1} << 28};
} // namespace

int64_t MaxPicturePixels() {
    return PictureLimit.load(std::memory_order_relaxed);
}

int64_t SetMaxPicturePixels(int64_t pixels) {
    // Returns the limit it replaces, so a caller can restore it.
    return PictureLimit.exchange(pixels, std::memory_order_relaxed);
}

void PictureTooLargeForItsData(const char* kind, int64_t width, int64_t height, int64_t bytes) {
    // The message states the larger of MinHeldPixels and bytes times HeldPixelsPerByte.
    const int64_t most = std::max(MinHeldPixels, bytes * HeldPixelsPerByte);
    throw EInvalidGraphic(Format("%s is too large for its data: %lld x %lld pixels from %lld "
                                 "bytes, more than the %lld pixels held whole for data of that "
                                 "size",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height), static_cast<long long>(bytes),
                                 static_cast<long long>(most)));
}

void PictureTooLarge(const char* kind, int64_t width, int64_t height) {
    // The limit is read when the error is raised.
    throw EInvalidGraphic(Format("%s is too large: %lld x %lld pixels, more than the limit of %lld",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height),
                                 static_cast<long long>(MaxPicturePixels())));
}
