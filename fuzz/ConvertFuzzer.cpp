// The whole path of a file through the program: the registry picks the kind from the first
// byte's choice of extension, the picture loads, and both conversion paths run. A JPEG or a
// BMP (plain or run-length) also converts as the command line streams it, which must give
// exactly the loaded picture's text or error. Running out of memory is a finding: the picture
// limit is lowered (see FuzzLimits.h), and a decoder checks it before allocating.

#include "BmpCodec.h"
#include "ConversionRun.h"
#include "Exception.h"
#include "FileDescriptor.h"
#include "FuzzLimits.h"
#include "Limits.h"
#include "Picture.h"
#include "StreamedConversion.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

template <class Convert> std::string Outcome(Convert convert) {
    try {
        const ConversionResult result = convert();
        return result.Lines.Text() + std::to_string(result.Width) + "x" +
               std::to_string(result.Height);
    } catch (const Exception& error) {
        return "error: " + error.Message();
    }
}

void ExpectSame(const std::string& streamed, const std::string& loaded, const char* how) {
    if (streamed == loaded)
        return;
    std::fprintf(stderr, "%s gives\n%s\ninstead of\n%s\n", how, streamed.c_str(), loaded.c_str());
    std::abort();
}

void CompareStreamed(const TPicture& picture, const std::string& path, bool jpeg,
                     const uint8_t* data, size_t size) {
    const std::string loaded = Outcome(
        [&] { return RunConversion(picture, jpeg ? DecodePath::Jpeg : DecodePath::Bitmap); });
    if (!jpeg) {
        std::optional<ConversionResult> rows;
        const std::string streamed = Outcome([&] {
            const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            rows = file.Get() < 0 ? std::nullopt : ConvertBmpRows(file.Get());
            return rows ? *rows : ConversionResult();
        });
        if (rows || streamed.rfind("error: ", 0) == 0) {
            ExpectSame(streamed, loaded, "the BMP read in bands");
            return;
        }
        // The loader took the file, so rows it plans (run-length ones too, decoded by the same
        // decoder) cannot have been refused.
        if (PlanBmpRows(data, size, size)) {
            std::fprintf(stderr, "the BMP read in bands was refused, but loads\n");
            std::abort();
        }
        return;
    }
    if (size == 0)
        return;
    const ByteArray bytes(data, data + size);
    ExpectSame(Outcome([&] { return StreamJpegBytes(bytes); }), loaded, "the streamed JPEG");
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() >= 0)
        ExpectSame(Outcome([&] { return StreamJpegFile(file.Get()); }), loaded,
                   "the JPEG read from its file");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    SetMaxPicturePixels(FuzzConvertPixels);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const char* const extensions[] = {"bmp", "jpg", "gif", "ico", "wmf", "emf"};
    static const std::string folder = [] {
        char pattern[] = "/tmp/tessaro-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string path = folder + "/input." + extensions[data[0] % 6];
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    try {
        TPicture picture;
        picture.LoadFromFile(path);
        const int kind = data[0] % 6;
        if (kind <= 1)
            CompareStreamed(picture, path, kind == 1, data + 1, size - 1);
        for (const DecodePath filter : {DecodePath::Bitmap, DecodePath::Jpeg}) {
            // The comparison above has converted a JPEG or a BMP by its own path already.
            if (kind <= 1 && filter == (kind == 1 ? DecodePath::Jpeg : DecodePath::Bitmap))
                continue;
            try {
                RunConversion(picture, filter);
            } catch (const Exception&) {
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
