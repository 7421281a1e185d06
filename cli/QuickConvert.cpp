#include "QuickConvert.h"

#include "Failures.h"
#include "FileDescriptor.h"
#include "Output.h"
#include "StreamedConversion.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The JPEG start-of-image marker and the first byte of the next marker, as the content
// sniffing of the full program tells a JPEG.
bool StartsLikeJpeg(const ByteArray& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<ConversionResult> Convert(const std::string& name) {
    // Terminals get art fitted to their size, and a progress bar; the full program does those.
    if (::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO))
        return std::nullopt;
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    try {
        if (std::optional<ConversionResult> bitmap = ConvertBmpFileRows(name))
            return bitmap;
        // Only a JPEG is read here; anything else is the full program's to read.
        const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        ByteArray start(3);
        size_t got = 0;
        if (file.Get() < 0 || ReadAt(file.Get(), 0, start.data(), start.size(), got) != 0 ||
            got != start.size() || !StartsLikeJpeg(start))
            return std::nullopt;
        return StreamJpegFile(file.Get());
    } catch (...) {
        return std::nullopt; // the full program tries again and says what went wrong
    }
}

} // namespace

std::optional<int> QuickConvert(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "convert") != 0 || argv[2][0] == '\0' ||
        argv[2][0] == '-')
        return std::nullopt;
    const std::string name = argv[2];
    const std::optional<ConversionResult> result = Convert(name);
    if (!result)
        return std::nullopt;
    try {
        WriteOutput({}, EncodeLines(result->Lines, TextEncoding::Utf8));
    } catch (const std::exception& error) {
        return Failure(name, ErrorText(error));
    }
    return ExitOk;
}
