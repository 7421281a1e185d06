// Feeds arbitrary bytes to one picture decoder, chosen at build time by TESSARO_FUZZ_KIND, and
// draws what loads. Every failure must be an Exception; anything else is a finding, and so is
// running out of memory: the decoders refuse a picture over the limit before allocating it.

#include "Bitmap.h"
#include "Exception.h"
#include "FuzzLimits.h"
#include "GifImage.h"
#include "Icon.h"
#include "JpegImage.h"
#include "Limits.h"
#include "Metafile.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TGraphic> MakeGraphic() {
    const std::string kind = TESSARO_FUZZ_KIND;
    if (kind == "bmp")
        return std::make_unique<TBitmap>();
    if (kind == "jpeg")
        return std::make_unique<TJPEGImage>();
    if (kind == "gif")
        return std::make_unique<TGIFImage>();
    if (kind == "ico")
        return std::make_unique<TIcon>();
    return std::make_unique<TMetafile>(); // wmf and emf
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    // Pictures larger than this are refused as the decoders refuse those past the program's
    // limit, so that the fuzzer spends its time on parsing rather than on filling memory.
    SetMaxPicturePixels(std::string(TESSARO_FUZZ_KIND) == "jpeg" ? FuzzJpegPixels
                                                                 : FuzzPicturePixels);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteArray bytes(data, data + size);
    try {
        std::unique_ptr<TGraphic> graphic = MakeGraphic();
        graphic->LoadFromStream(bytes);
        graphic->ToImage();
        TBitmap bitmap;
        bitmap.Assign(*graphic);
    } catch (const Exception&) {
    }
    return 0;
}
