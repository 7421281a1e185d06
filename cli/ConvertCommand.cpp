#include "ConvertCommand.h"

#include "ArtOutput.h"
#include "ArtText.h"
#include "ConvertRequest.h"
#include "Failures.h"
#include "KeptFont.h"
#include "OutputGuard.h"
#include "PictureConversion.h"
#include "PictureInput.h"
#include "Progress.h"
#include "SysUtils.h"
#include "Terminal.h"
#include "TextWriters.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

std::unique_ptr<TextWriter> MakeWriter(const ConvertOptions& options) {
    if (!options.OutputPath.empty())
        return std::make_unique<FileWriter>(options.OutputPath);
    if (!options.OutputFolder.empty())
        return std::make_unique<FolderWriter>(options.OutputFolder);
    return std::make_unique<StandardOutputWriter>(options.Encoding);
}

// The folder is made when it is missing, as a user naming a new one would expect; its parent
// has to exist.
bool PrepareFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST)
        return true;
    Failure(folder, SystemErrorText(errno));
    return false;
}

// The bytes of one picture's art ("" the built-in picture): its text, or its PNG picture.
std::string MakeArt(const std::string& picture, const ConvertOptions& options, const ArtPlan& plan,
                    BatchProgress& progress) {
    ConversionOptions conversion = plan.Conversion;
    conversion.Progress = progress.Picture();
    // A picture of the text is drawn, or the text encoded, while the conversion reads its
    // picture.
    std::unique_ptr<TextPicturePng> pictureMaker;
    std::unique_ptr<ArtTextEncoder> textMaker;
    if (!options.Art.PngPath.empty()) {
        pictureMaker = MakeArtPicture(options.Art, plan);
        conversion.Listener = pictureMaker.get();
    } else {
        bool listens = false;
        textMaker = MakeArtText(options.Art, plan, options.Encoding, PageTitle(picture), listens);
        if (listens)
            conversion.Listener = textMaker.get();
    }
    const ConversionResult result = picture.empty() ? ConvertBuiltinPicture(conversion)
                                                    : ConvertNamedPicture(picture, conversion);
    if (!pictureMaker)
        return textMaker->Finish(result);
    if (!pictureMaker->Complete())
        pictureMaker->Add(result.Lines, result.Colours);
    return pictureMaker->Finish();
}

// Everything a batch converts with, made once.
struct Batch {
    Batch(const ConvertOptions& options, bool toTerminal)
        : Options(options), ToTerminal(toTerminal) {}

    const ConvertOptions& Options;
    bool ToTerminal;
    std::optional<KeptFont> Font;
    ArtPlan Plan;

    void Replan() {
        Plan =
            PlanArt(Options.Art, ToTerminal, Font ? std::optional(Font->Record()) : std::nullopt);
    }
};

// Converts one picture and writes its art; false when it failed.
bool ConvertOne(const std::string& picture, Batch& batch, TextWriter& writer,
                BatchProgress& progress) {
    const ConvertOptions& options = batch.Options;
    try {
        std::string art = MakeArt(picture, options, batch.Plan, progress);
        // A font record kept from an earlier run is checked beside the first conversion.
        if (batch.Font && !batch.Font->StillHolds()) {
            batch.Replan();
            art = MakeArt(picture, options, batch.Plan, progress);
        }
        progress.Aside([&] {
            if (options.Art.PngPath.empty())
                writer.Write(picture, art);
            else
                WriteOutput(options.Art.PngPath, art);
        });
        return true;
    } catch (const std::exception& error) {
        const std::string message = ErrorText(error);
        progress.Aside([&] {
            if (picture.empty())
                Failure(message);
            else
                Failure(picture, message);
        });
        return false;
    }
}

} // namespace

int RunConvertCommand(const std::vector<std::string>& arguments) {
    const CommandSpec& command = ConvertCommand();
    const ParsedLine line = ParseLine(command, arguments);
    if (const std::optional<int> exit = AnswerCommonOptions(command, line))
        return *exit;
    ConvertOptions options;
    if (const std::string error = ReadConvertOptions(line, options); !error.empty())
        return UsageError(command, error);
    std::vector<std::string> pictures = options.Pictures;
    if (pictures.empty())
        pictures.push_back(StandardInputHoldsPicture() ? StandardInputName : std::string());
    {
        std::vector<std::string> outputs{options.OutputPath, options.Art.PngPath};
        if (!options.OutputFolder.empty())
            for (const std::string& picture : pictures)
                outputs.push_back(FolderWriter(options.OutputFolder).TargetFor(picture));
        const OverwrittenPicture overwritten = FindOverwrittenPicture(pictures, outputs);
        if (!overwritten.Output.empty())
            return Failure(overwritten.Output, overwritten.Message);
    }
    if (!options.OutputFolder.empty() && !PrepareFolder(options.OutputFolder))
        return ExitStatus(ExitCode::Failure);

    Batch batch(options, options.OutputPath.empty() && options.OutputFolder.empty() &&
                             options.Art.PngPath.empty() && IsTerminal(stdout));
    if (const int code = Guarded([&] {
            if (const std::optional<FontRequest> font = FontRequestFor(options.Art))
                batch.Font.emplace(*font);
            batch.Replan();
        }))
        return code;
    const std::unique_ptr<TextWriter> writer = MakeWriter(options);
    BatchProgress progress(static_cast<int>(pictures.size()));
    bool failed = false;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // An empty name is a file that cannot exist, not the built-in picture: a script whose
        // variable came out empty has to fail.
        if (!options.Pictures.empty() && pictures[i].empty()) {
            progress.Aside([] { Failure("", SystemErrorText(ENOENT)); });
            failed = true;
            continue;
        }
        progress.Start(static_cast<int>(i), pictures[i]);
        failed |= !ConvertOne(pictures[i], batch, *writer, progress);
    }
    return failed ? ExitStatus(ExitCode::Failure) : ExitStatus(ExitCode::Ok);
}
