#include "Limits.h"

#include "Exception.h"
#include "SysUtils.h"

void PictureTooLarge(const char* kind, int64_t width, int64_t height) {
    throw EInvalidGraphic(Format("%s is too large: %lld x %lld pixels, more than the limit of %lld",
                                 kind, static_cast<long long>(width),
                                 static_cast<long long>(height),
                                 static_cast<long long>(MaxPicturePixels)));
}
