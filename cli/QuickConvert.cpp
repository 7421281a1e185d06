#include "QuickConvert.h"

#include "ArtOutput.h"
#include "ArtText.h"
#include "Failures.h"
#include "FileDescriptor.h"
#include "FontMatch.h"
#include "Progress.h"
#include "QuickArguments.h"
#include "StreamedConversion.h"
#include "TextPicture.h"

#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The JPEG start-of-image marker and the first byte of the next marker, as the content
// sniffing of the full program tells a JPEG.
bool StartsLikeJpeg(const ByteArray& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The record the full program kept for the font, as long as it would find the record good:
// made by the Qt this program was built with, for the font file unchanged. Whether the family
// still stands for that file is for CurrentFont to say.
std::optional<FontRecord> KeptFont(const FontRequest& request) {
    std::optional<FontRecord> record = ReadFontRecord(FontCacheFolder(), request);
    if (!record || record->Toolkit != TESSARO_QT_VERSION ||
        !SameFontFile(*record, record->FontFile))
        return std::nullopt;
    return record;
}

// Whether fontconfig still draws the family with the record's face. Asking costs about as
// much as converting a small photo, so it is asked beside the conversion.
bool CurrentFont(const FontRecord& record) {
    const FontMatch match = MatchFontFamily(InstalledFamilyFor(record.Request.Family));
    return match.File == record.FontFile && match.Family == record.DrawnFamily;
}

std::optional<ConversionResult> Convert(const std::string& name, const ConversionOptions& options) {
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

// The bytes to write, or nothing when the full program has to make them.
std::optional<std::string> Make(const QuickRun& run, ConversionProgress* progress) {
    std::optional<FontRecord> font;
    std::future<bool> current;
    if (const std::optional<FontRequest> request = FontRequestFor(run.Art)) {
        font = KeptFont(*request);
        if (!font)
            return std::nullopt;
        current = std::async(std::launch::async, CurrentFont, *font);
    }
    ArtPlan plan =
        PlanArt(run.Art, run.Art.PngPath.empty() && ::isatty(STDOUT_FILENO), std::move(font));
    plan.Conversion.Progress = progress;
    // A picture of the text is drawn, or a large text encoded, while the conversion reads
    // its picture.
    std::unique_ptr<TTextPicturePng> picture;
    std::unique_ptr<TArtTextMaker> text;
    if (!run.Art.PngPath.empty()) {
        picture = ArtPictureMaker(run.Art, plan);
        plan.Conversion.Listener = picture.get();
    } else {
        bool listens = false;
        text = ArtTextMaker(run.Art, plan, TextEncoding::Utf8, PageTitle(run.Name), listens);
        if (listens)
            plan.Conversion.Listener = text.get();
    }
    const std::optional<ConversionResult> result = Convert(run.Name, plan.Conversion);
    if (current.valid() && !current.get())
        return std::nullopt;
    if (!result)
        return std::nullopt;
    if (!picture)
        return text->Finish(*result);
    try {
        if (!picture->Complete())
            picture->Add(result->Lines, result->Colours);
        return picture->Finish();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::optional<int> QuickConvert(int argc, char** argv) {
    const QuickDecision decision = DecideQuickRun(argc, argv);
    if (decision.Exit)
        return decision.Exit;
    const std::optional<QuickRun>& run = decision.Run;
    if (!run)
        return std::nullopt;
    // The bar shows only on a terminal, once the conversion has run for a second; it is
    // wiped before the text is written, and before the full program is started.
    BatchProgress progress(1);
    progress.Start(0, run->Name);
    const std::optional<std::string> bytes = Make(*run, progress.Picture());
    if (!bytes)
        return std::nullopt;
    int code = ExitOk;
    progress.Aside([&] {
        try {
            WriteOutput(run->Art.PngPath, *bytes);
        } catch (const std::exception& error) {
            code = Failure(run->Name, ErrorText(error));
        }
    });
    return code;
}
