#include "QuickConvert.h"

#include "ArtText.h"
#include "Failures.h"
#include "FileDescriptor.h"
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

// The options taken here, each at most once, in any place: they change the ramp or add colour
// sequences and need no fonts. (Off a terminal, --colour's "auto" would mean never.)
struct QuickRun {
    std::string Name;
    bool Invert = false;
    bool Colour = false;
    bool Html = false;
};

std::optional<QuickRun> Parse(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "convert") != 0)
        return std::nullopt;
    QuickRun run;
    bool named = false;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--invert" && !run.Invert) {
            run.Invert = true;
        } else if (argument == "--html" && !run.Html) {
            run.Html = true;
        } else if ((argument == "--colour" || argument == "--color" ||
                    argument == "--colour=always" || argument == "--color=always") &&
                   !run.Colour) {
            run.Colour = true;
        } else if (!argument.empty() && argument[0] != '-' && !named) {
            run.Name = argument;
            named = true;
        } else {
            return std::nullopt;
        }
    }
    if (!named)
        return std::nullopt;
    return run;
}

// The text as the full program encodes it for these options.
std::string Encode(const QuickRun& run, const ConversionResult& result) {
    HtmlStyle style;
    style.Title = PageTitle(run.Name);
    style.Families = CourierFamilies();
    style.Dark = run.Invert;
    return EncodeArtText(result, run.Colour, run.Html ? &style : nullptr, TextEncoding::Utf8);
}

std::optional<ConversionResult> Convert(const std::string& name, const ConversionOptions& options) {
    // Terminals get art fitted to their size, and a progress bar; the full program does those.
    if (::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO))
        return std::nullopt;
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    try {
        if (std::optional<ConversionResult> bitmap = ConvertBmpFileRows(name, options))
            return bitmap;
        // Only a JPEG is read here; anything else is the full program's to read.
        const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        ByteArray start(3);
        size_t got = 0;
        if (file.Get() < 0 || ReadAt(file.Get(), 0, start.data(), start.size(), got) != 0 ||
            got != start.size() || !StartsLikeJpeg(start))
            return std::nullopt;
        return StreamJpegFile(file.Get(), options);
    } catch (...) {
        return std::nullopt; // the full program tries again and says what went wrong
    }
}

} // namespace

std::optional<int> QuickConvert(int argc, char** argv) {
    const std::optional<QuickRun> run = Parse(argc, argv);
    if (!run)
        return std::nullopt;
    ConversionOptions options;
    if (run->Invert)
        options.Ramp = Inverted(options.Ramp);
    options.Colours = run->Colour;
    const std::optional<ConversionResult> result = Convert(run->Name, options);
    if (!result)
        return std::nullopt;
    try {
        WriteOutput({}, Encode(*run, *result));
    } catch (const std::exception& error) {
        return Failure(run->Name, ErrorText(error));
    }
    return ExitOk;
}
