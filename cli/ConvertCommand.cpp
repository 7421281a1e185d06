#include "ConvertCommand.h"

#include "ArtOutput.h"
#include "ArtText.h"
#include "CliMessages.h"
#include "ConvertRequest.h"
#include "Exception.h"
#include "Failures.h"
#include "FileSaving.h"
#include "KeptFont.h"
#include "OrderedJobs.h"
#include "OutputGuard.h"
#include "PictureConversion.h"
#include "PictureInput.h"
#include "Progress.h"
#include "SysUtils.h"
#include "Terminal.h"
#include "TextGrid.h"
#include "TextWriters.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

std::unique_ptr<TextWriter> MakeWriter(const ConvertOptions& options, bool sections) {
    if (!options.OutputPath.empty() && sections)
        return std::make_unique<PageFileWriter>(options.OutputPath);
    if (!options.OutputPath.empty())
        return std::make_unique<FileWriter>(options.OutputPath);
    if (!options.OutputFolder.empty())
        return std::make_unique<FolderWriter>(options.OutputFolder, options.Art.Layout.Html);
    return std::make_unique<StandardOutputWriter>(options.Encoding);
}

// The folder is made when it is missing, with the folders above it, as mkdir -p makes them.
bool PrepareFolder(const std::string& folder) {
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            Failure(part, SystemErrorText(errno));
            return false;
        }
        if (end == std::string::npos)
            break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    Failure(folder, SystemErrorText(ENOTDIR));
    return false;
}

// Two pictures whose texts would take one name in the folder: the later one's failure line,
// before anything is converted, so that no text is lost to a name taken.
int RefuseSharedNames(const std::vector<std::string>& pictures, const FolderWriter& folder) {
    std::map<std::string, const std::string*> taken;
    for (const std::string& picture : pictures) {
        const auto [first, added] = taken.emplace(folder.TargetFor(picture), &picture);
        if (added)
            continue;
        const std::string& earlier = first->second->empty() ? "''" : *first->second;
        Failure(picture, Format(SameTargetFormat, first->first.c_str(), earlier.c_str()));
        return ExitStatus(ExitCode::Usage);
    }
    return ExitStatus(ExitCode::Ok);
}

// What a picture converted at its own size makes of a size the text cannot show: one row is
// refused, as the window refuses it; less than a cell across or down is the window's empty
// text, with a word why.
std::string CheckUnscaledSize(const ConversionResult& result) {
    if (result.Height == 1)
        throw EInvalidOperation(Format(OneRowFormat, result.Width));
    if (result.Width >= CellWidth && result.Height >= CellHeight)
        return {};
    const char* side = result.Width >= CellWidth     ? "lower"
                       : result.Height >= CellHeight ? "narrower"
                                                     : "smaller";
    return Format(SmallerThanACellFormat, result.Width, result.Height, side, CellWidth, CellHeight);
}

// The bytes of one picture's art ("" the built-in picture): its text, or its PNG picture; and
// the damage its decoder read past.
std::string MakeArt(const std::string& picture, const ConvertOptions& options, const ArtPlan& plan,
                    bool section, ConversionProgress* progress, int decodeThreads,
                    std::string& warning) {
    ConversionOptions conversion = plan.Conversion;
    conversion.Progress = progress;
    conversion.DecodeThreads = decodeThreads;
    // A picture of the text is drawn, or the text encoded, while the conversion reads its
    // picture.
    std::unique_ptr<TextPicturePng> pictureMaker;
    std::unique_ptr<ArtTextEncoder> textMaker;
    if (!options.Art.PngPath.empty()) {
        pictureMaker = MakeArtPicture(plan);
        conversion.Listener = pictureMaker.get();
    } else {
        bool listens = false;
        textMaker =
            MakeArtText(options.Art, plan, options.Encoding, PageTitle(picture), section, listens);
        if (listens)
            conversion.Listener = textMaker.get();
    }
    const ConversionResult result = picture.empty()
                                        ? ConvertBuiltinPicture(conversion)
                                        : ConvertNamedPicture(picture, conversion, options.Upright);
    warning = result.Warning;
    if (plan.Conversion.Columns <= 0)
        if (const std::string small = CheckUnscaledSize(result); !small.empty())
            warning = warning.empty() ? small : warning + "; " + small;
    if (!pictureMaker)
        return textMaker->Finish(result);
    if (!pictureMaker->Complete())
        throw std::logic_error("the conversion did not hand on every line of the picture");
    return pictureMaker->Finish();
}

// Nothing named, and standard input empty or closed: most often a search that found nothing.
const std::string NothingToConvert = NothingToConvertMessage;

// Everything a batch converts with, made once.
struct Batch {
    Batch(const ConvertOptions& options, bool toTerminal, bool sections)
        : Options(options), ToTerminal(toTerminal), Sections(sections) {}

    const ConvertOptions& Options;
    bool ToTerminal;
    bool Sections; // the pictures' web pages are sections of one
    std::optional<KeptFont> Font;
    ArtPlan Plan;

    void Replan() {
        Plan =
            PlanArt(Options.Art, ToTerminal, Font ? std::optional(Font->Record()) : std::nullopt);
    }
};

// One picture's art, or why there is none.
struct Outcome {
    std::string Art;
    std::string Error;
    std::string Warning; // the art was made, but part of the picture was damaged
    bool Failed = false;
};

Outcome Convert(const std::string& picture, const Batch& batch, bool named,
                ConversionProgress* progress, int decodeThreads = 0) {
    Outcome outcome;
    // An empty name is a file that cannot exist, not the built-in picture: a script whose
    // variable came out empty has to fail.
    if (named && picture.empty()) {
        outcome.Failed = true;
        outcome.Error = SystemErrorText(ENOENT);
        return outcome;
    }
    try {
        outcome.Art = MakeArt(picture, batch.Options, batch.Plan, batch.Sections, progress,
                              decodeThreads, outcome.Warning);
    } catch (const ENoInput& error) {
        outcome.Failed = true;
        outcome.Error = named ? ErrorText(error) : NothingToConvert;
    } catch (const std::exception& error) {
        outcome.Failed = true;
        outcome.Error = ErrorText(error);
    }
    return outcome;
}

// Writes one picture's art, or says why there is none; false when standard output has gone.
bool Write(const std::string& picture, const Outcome& outcome, const ConvertOptions& options,
           TextWriter& writer, BatchProgress& progress, bool& failed) {
    bool gone = false;
    progress.Aside([&] {
        try {
            if (outcome.Failed)
                throw Exception(outcome.Error);
            if (!outcome.Warning.empty())
                Notice(picture, Format(WarningFormat, outcome.Warning.c_str()));
            if (options.Art.PngPath.empty())
                writer.Write(picture, outcome.Art);
            else
                WriteOutput(options.Art.PngPath, outcome.Art);
        } catch (const EOutputGone&) {
            // The pictures left would go nowhere; the program ends as a filter does, quietly.
            gone = true;
        } catch (const std::exception& error) {
            failed = true;
            if (options.Pictures.empty() && (picture.empty() || outcome.Error == NothingToConvert))
                Failure(ErrorText(error));
            else
                Failure(picture, ErrorText(error));
        }
    });
    return !gone;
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
    // The built-in picture is for a person trying the program at a terminal; a script that
    // found no pictures, or whose input came out empty, must fail.
    if (pictures.empty())
        pictures.push_back(options.Builtin || IsTerminal(stdin) ? std::string()
                                                                : StandardInputName);
    if (!options.OutputFolder.empty())
        if (const int code = RefuseSharedNames(
                pictures, FolderWriter(options.OutputFolder, options.Art.Layout.Html)))
            return code;
    {
        std::vector<std::string> outputs{options.OutputPath, options.Art.PngPath};
        if (!options.OutputFolder.empty())
            for (const std::string& picture : pictures)
                outputs.push_back(
                    FolderWriter(options.OutputFolder, options.Art.Layout.Html).TargetFor(picture));
        const OverwrittenPicture overwritten = FindOverwrittenPicture(pictures, outputs);
        if (!overwritten.Output.empty())
            return Failure(overwritten.Output, overwritten.Message);
    }
    if (options.Art.PngPath != "-" && NamesTerminal(options.Art.PngPath))
        return Failure(options.Art.PngPath, PngToNamedTerminalMessage);
    if (options.Art.PngPath == "-" && IsTerminal(stdout))
        return Failure(PngToTerminalMessage);
    if (!options.OutputFolder.empty() && !PrepareFolder(options.OutputFolder))
        return ExitStatus(ExitCode::Failure);

    const bool toStandardOutput =
        options.OutputPath.empty() && options.OutputFolder.empty() && options.Art.PngPath.empty();
    // Several pages would make no document; they make one, a section each, on standard output
    // or in the one file.
    Batch batch(options, toStandardOutput && IsTerminal(stdout),
                options.OutputFolder.empty() && options.Art.Layout.Html && pictures.size() > 1);
    if (const int code = Guarded([&] {
            if (const std::optional<FontRequest> font = FontRequestFor(options.Art))
                batch.Font.emplace(*font);
            batch.Replan();
        }))
        return code;
    const std::unique_ptr<TextWriter> writer = MakeWriter(options, batch.Sections);
    BatchProgress progress(static_cast<int>(pictures.size()));
    const auto writeDocument = [&](const std::string& part) {
        if (batch.Sections)
            return Guarded([&] { writer->WritePart(part); });
        return ExitStatus(ExitCode::Ok);
    };
    if (const int code = writeDocument(DocumentHead(PageStyle(batch.Plan, "Tessaro", true))))
        return code;
    const int count = static_cast<int>(pictures.size());
    const bool named = !options.Pictures.empty();
    bool failed = false, gone = false;
    // A folder's texts are saved together, one wait for the disk for many files; a save that
    // fails only then is told as it would have been at once, after the pictures before it.
    std::optional<SaveGroup> saves;
    if (!options.OutputFolder.empty())
        saves.emplace([&](const std::string& path, const std::exception& error) {
            failed = true;
            const FolderWriter folder(options.OutputFolder, options.Art.Layout.Html);
            for (const std::string& picture : pictures)
                if (folder.TargetFor(picture) == path)
                    return static_cast<void>(Failure(picture, SaveFailureText(error)));
            Failure(path, SaveFailureText(error));
        });
    // A font record kept from an earlier run is checked beside the first conversion; when it
    // no longer holds, the picture is made again with the font measured now.
    // One picture converts on this thread, its progress shown, however many jobs may run.
    const int jobs = std::min(options.Jobs, count);
    if (batch.Font && jobs > 1 && !batch.Font->StillHolds())
        batch.Replan();
    RunInOrder<Outcome>(
        count, jobs,
        [&](int i) {
            // One picture at a time shows how far it has come; several at once show the
            // pictures written, the next one's name beside them.
            if (jobs <= 1)
                progress.Start(i, pictures[static_cast<size_t>(i)]);
            // Pictures converted side by side share the cores, a thread each: a second thread
            // for a picture's decode only once so few are left that it finds a core free.
            const bool sharedCores = options.Jobs > 1 && 2 * (count - i) > options.Jobs;
            return Convert(pictures[static_cast<size_t>(i)], batch, named,
                           jobs > 1 ? nullptr : progress.Picture(), sharedCores ? 1 : 0);
        },
        [&](int i, Outcome& outcome) {
            const std::string& picture = pictures[static_cast<size_t>(i)];
            if (batch.Font && !outcome.Failed && !batch.Font->StillHolds()) {
                batch.Replan();
                outcome = Convert(picture, batch, named, progress.Picture());
            }
            gone = !Write(picture, outcome, options, *writer, progress, failed);
            if (jobs > 1 && i + 1 < count)
                progress.Start(i + 1, pictures[static_cast<size_t>(i) + 1], false);
            return !gone;
        });
    if (saves)
        progress.Aside([&] { saves->Finish(); });
    if (gone)
        return ExitStatus(ExitCode::ReaderGone);
    if (const int code = writeDocument(DocumentTail))
        return code;
    if (const int code = Guarded([&] { writer->Finish(); }))
        return code;
    return failed ? ExitStatus(ExitCode::Failure) : ExitStatus(ExitCode::Ok);
}
