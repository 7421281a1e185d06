// The whole path of a file through the program: the registry picks the kind from the first
// byte's choice of extension, the picture loads, and both conversion paths run.

#include "ConversionRun.h"
#include "Exception.h"
#include "Picture.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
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
        if (static_cast<long long>(picture.Width()) * picture.Height() > (1 << 20))
            return 0;
        for (int filter : {BitmapFilterIndex, JpegFilterIndex}) {
            try {
                RunConversion(picture, filter);
            } catch (const Exception&) {
            }
        }
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
