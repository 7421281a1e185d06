#include "ConvertCommand.h"

#include "Arguments.h"
#include "ArtOutput.h"
#include "ArtText.h"
#include "CommandLine.h"
#include "ConvertOptions.h"
#include "GuiApplication.h"
#include "Messages.h"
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

const char* const Description =
    "Prints the text art of each PICTURE: one character for every 7 x 14 pixel\n"
    "cell. JPEG, BMP, GIF, ICO, WMF, EMF, and PNG, TIFF, WebP, PNM and the other\n"
    "kinds Qt reads; the kind comes from the content. \"-\" is standard input,\n"
    "which is also read when no PICTURE is named and it is a pipe or a file;\n"
    "otherwise the built-in picture is converted. Several pictures are printed\n"
    "one after the other with an empty line between them, or written to DIR\n"
    "with -d. A picture that fails is reported, the others go on, and the exit\n"
    "code is then 1.";

// Parses the command line into `options`; an exit code when there is nothing to run.
std::optional<int> Parse(const QStringList& arguments, ConvertOptions& options) {
    CommandLine command("convert", "[options] [PICTURE...]", Description);
    QCommandLineParser& parser = command.Parser;
    const QCommandLineOption output({"o", "output"}, "Write the text to FILE, replacing it.",
                                    "FILE");
    const QCommandLineOption folder({"d", "directory"},
                                    "Write each picture's text to DIR/NAME.txt, NAME being "
                                    "the picture's file name less its extension.",
                                    "DIR");
    const QCommandLineOption encoding("encoding",
                                      "utf-8 (default; LF line ends) or windows-1252 (the bytes "
                                      "the window program saves; CR LF line ends).",
                                      "NAME", "utf-8");
    parser.addOptions({output, folder, encoding});
    const ArtOptionParser art(parser);
    parser.addPositionalArgument("PICTURE", "A picture file, or - for standard input.",
                                 "[PICTURE...]");
    if (const auto exit = command.Parse(NormaliseColourArguments(arguments)))
        return exit;

    for (const QString& picture : parser.positionalArguments())
        options.Pictures.push_back(ArgumentBytes(picture));
    options.OutputPath = ArgumentBytes(parser.value(output));
    options.OutputFolder = ArgumentBytes(parser.value(folder));
    if (parser.isSet(output) && options.OutputPath.empty())
        return command.UsageError("the output file name is empty");
    if (parser.isSet(folder) && options.OutputFolder.empty())
        return command.UsageError("the output folder name is empty");
    if (parser.isSet(output) && parser.isSet(folder))
        return command.UsageError("-o and -d do not go together");
    if (parser.isSet(output) && options.Pictures.size() > 1)
        return command.UsageError("-o takes one picture; use -d DIR for several");
    if (!ParseEncoding(parser.value(encoding).toStdString(), options.Encoding))
        return command.UsageError("unknown encoding '" + parser.value(encoding) +
                                  "' (use utf-8 or windows-1252)");
    if (const auto error = art.Read(parser, options.Art))
        return command.UsageError(*error);
    if (!options.Art.PngPath.empty() && (parser.isSet(output) || parser.isSet(folder)))
        return command.UsageError("--png writes the picture and -o the text; give one of them");
    if (!options.Art.PngPath.empty() && options.Pictures.size() > 1)
        return command.UsageError("--png takes one picture");
    if (options.Art.Layout.Html && options.Encoding != TextEncoding::Utf8)
        return command.UsageError("a web page is UTF-8; --encoding does not go with --html");
    return std::nullopt;
}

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

// Converts one picture ("" the built-in one) and writes its text; false when it failed.
bool ConvertOne(const std::string& picture, const ConvertOptions& options, const ArtPlan& plan,
                TextWriter& writer, BatchProgress& progress) {
    try {
        ConversionOptions conversion = plan.Conversion;
        conversion.Progress = progress.Picture();
        // A picture of the text is drawn, or the text encoded, while the conversion reads
        // its picture.
        std::unique_ptr<TTextPicturePng> pictureMaker;
        std::unique_ptr<TArtTextMaker> textMaker;
        if (!options.Art.PngPath.empty()) {
            pictureMaker = ArtPictureMaker(options.Art, plan);
            conversion.Listener = pictureMaker.get();
        } else {
            bool listens = false;
            textMaker =
                ArtTextMaker(options.Art, plan, options.Encoding, PageTitle(picture), listens);
            if (listens)
                conversion.Listener = textMaker.get();
        }
        const ConversionResult result = picture.empty() ? ConvertBuiltinPicture(conversion)
                                                        : ConvertNamedPicture(picture, conversion);
        if (pictureMaker) {
            WriteArtPicture(result, options.Art, *pictureMaker);
            return true;
        }
        const std::string text = textMaker->Finish(result);
        progress.Aside([&] { writer.Write(picture, text); });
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

int RunConvertCommand(const QStringList& arguments) {
    ConvertOptions options;
    if (const auto exit = Parse(arguments, options))
        return *exit;
    std::vector<std::string> pictures = options.Pictures;
    if (pictures.empty())
        pictures.push_back(StandardInputHoldsPicture() ? StandardInputName : std::string());
    if (!options.OutputFolder.empty() && !PrepareFolder(options.OutputFolder))
        return ExitFailure;

    // A measured ramp and a drawn picture need fonts, so the GUI application.
    if (options.Art.Ramp != RampKind::Courier || !options.Art.PngPath.empty() ||
        options.Art.Match == MatchKind::Shape)
        EnsureGuiApplication();
    const bool toTerminal = options.OutputPath.empty() && options.OutputFolder.empty() &&
                            options.Art.PngPath.empty() && IsTerminal(stdout);
    ArtPlan plan;
    if (const int code = Guarded([&] { plan = PlanArt(options.Art, toTerminal); }))
        return code;
    const std::unique_ptr<TextWriter> writer = MakeWriter(options);
    BatchProgress progress(static_cast<int>(pictures.size()));
    bool failed = false;
    for (size_t i = 0; i < pictures.size(); ++i) {
        progress.Start(static_cast<int>(i), pictures[i]);
        failed |= !ConvertOne(pictures[i], options, plan, *writer, progress);
    }
    return failed ? ExitFailure : ExitOk;
}
