// The kinds tessaro-cli's helper reads with Qt's image plugins and libtiff (PNG, TIFF, WebP),
// loaded as the helper loads them and read a band of rows at a time, as it sends them. The
// target's kind, TESSARO_FUZZ_KIND, is chosen at build time; other content is skipped, so that
// the fuzzer stays with that kind's reader. Every failure must be an Exception; running out of
// memory is a finding, since the picture limit is checked before a reader allocates.

#include "Exception.h"
#include "FuzzLimits.h"
#include "Limits.h"
#include "Picture.h"
#include "PictureLoader.h"
#include "PictureRows.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool OfTheKind(const uint8_t* data, size_t size) {
    const std::string kind = TESSARO_FUZZ_KIND;
    const auto at = [&](size_t offset, const char* signature, size_t length) {
        return size >= offset + length && std::memcmp(data + offset, signature, length) == 0;
    };
    if (kind == "png")
        return at(0, "\x89PNG\r\n\x1a\n", 8);
    if (kind == "tiff")
        return at(0, "II*\0", 4) || at(0, "MM\0*", 4);
    return at(0, "RIFF", 4) && at(8, "WEBP", 4); // webp
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    SetMaxPicturePixels(FuzzPicturePixels);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!OfTheKind(data, size))
        return 0;
    try {
        TPicture picture;
        // The last byte turns the picture as its file records, or leaves it as stored.
        picture.SetGraphic(LoadPicture("", ByteArray(data, data + size), data[size - 1] & 1));
        const std::unique_ptr<RowSource> rows = PictureRows(picture, DecodePath::Bitmap);
        RowBand band;
        for (int done = 0; done < rows->Height(); done += band.Count) {
            rows->ReadRows(NextBandRows(rows->Height(), done, rows->BottomUp()), band);
            if (band.Count <= 0)
                std::abort();
        }
    } catch (const Exception&) {
    }
    return 0;
}
