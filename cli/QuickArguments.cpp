/*
 * Decides from argv whether a convert run can take the quick path. The convert command's own
 * parser and option reader answer help, version and usage errors. The run is taken only for one
 * named file other than "-", with no output path, no folder and UTF-8 encoding, and only when the
 * PNG path is not the picture itself.
 */
#include "QuickArguments.h"

#include "ConvertRequest.h"
#include "OutputGuard.h"

#include <cstring>

QuickDecision DecideQuickRun(int argc, char** argv) {
    QuickDecision decision;
    if (argc < 2 || std::strcmp(argv[1], "convert") != 0)
        return decision;
    const CommandSpec& command = ConvertCommand();
    const ParsedLine line = ParseLine(command, std::vector<std::string>(argv + 2, argv + argc));
    if ((decision.Exit = AnswerCommonOptions(command, line)))
        return decision;
    ConvertOptions options;
    if (const std::string error = ReadConvertOptions(line, options); !error.empty()) {
        decision.Exit = UsageError(command, error);
        return decision;
    }
    if (options.Pictures.size() != 1 || options.Pictures[0].empty() || options.Pictures[0] == "-" ||
        !options.OutputPath.empty() || !options.OutputFolder.empty() ||
        options.Encoding != TextEncoding::Utf8)
        return decision;
    // The full program says why it writes nothing.
    if (!FindOverwrittenPicture(options.Pictures, {options.Art.PngPath}).Output.empty())
        return decision;
    decision.Run = QuickRun{options.Pictures[0], options.Art};
    return decision;
}
