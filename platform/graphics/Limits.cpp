#include "Limits.h"

#include "Exception.h"
#include "SysUtils.h"

#include <algorithm>

void PictureTooLargeForItsData(const char* kind, int64_t width, int64_t height, int64_t bytes) {
    const int64_t most = std::max(MinHeldPixels, bytes * HeldPixelsPerByte);
    throw EInvalidGraphic(Format("%s is too large for its data: %lld x %lld pixels from %lld "
                                 "bytes, more than the %lld pixels held whole for data of that "
                                 "size",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height), static_cast<long long>(bytes),
                                 static_cast<long long>(most)));
}

void PictureTooLarge(const char* kind, int64_t width, int64_t height) {
    throw EInvalidGraphic(Format("%s is too large: %lld x %lld pixels, more than the limit of %lld",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height),
                                 static_cast<long long>(MaxPicturePixels)));
}

void StreamedPictureTooLarge(const char* kind, int64_t width, int64_t height, int64_t bytes) {
    if (bytes < 0)
        throw EInvalidGraphic(Format("%s is too large to read from a pipe: %lld x %lld pixels, "
                                     "more than %lld (give it as a file)",
                                     kind, static_cast<long long>(width),
                                     static_cast<long long>(height),
                                     static_cast<long long>(MaxPicturePixels)));
    const int64_t most = std::max(MaxPicturePixels, bytes * StreamedPixelsPerByte);
    throw EInvalidGraphic(Format("%s is too large for its data: %lld x %lld pixels from %lld "
                                 "bytes, more than the %lld pixels converted from data of that "
                                 "size",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height), static_cast<long long>(bytes),
                                 static_cast<long long>(most)));
}
