#include "CalibrateCommand.h"

#include "Failures.h"
#include "OptionParser.h"
#include "QtHelper.h"

int RunCalibrateCommand(const std::vector<std::string>& arguments) {
    const CommandSpec& command = CalibrateCommand();
    const ParsedLine line = ParseLine(command, arguments);
    if (const std::optional<int> exit = AnswerCommonOptions(command, line))
        return *exit;
    const std::vector<std::string>& lists = line.Operands;
    if (lists.size() != 1 || (lists[0] != "list" && lists[0] != "ramp" && lists[0] != "table"))
        return UsageError(command, "calibrate needs one of list, ramp or table");
    CalibrateRequest request;
    request.List = lists[0];
    request.PixelSize = DefaultPixelSize;
    if (const std::string* given = line.Value(OptionId::PixelSize)) {
        const OptionSpec& spec = OptionOf(command, OptionId::PixelSize);
        const std::optional<int> number = ReadNumber(*given, spec);
        if (!number)
            return UsageError(command, "the pixel size must be a whole number from " +
                                           std::to_string(spec.Low) + " to " +
                                           std::to_string(spec.High));
        request.PixelSize = *number;
    }
    request.Measure = line.Has(OptionId::Measure);
    if ((line.Has(OptionId::Font) || line.Has(OptionId::PixelSize)) && !request.Measure)
        return UsageError(command, "--font and --pixel-size go with --measure");
    if (const std::string* encoding = line.Value(OptionId::Encoding))
        if (!ParseEncoding(*encoding, request.Encoding))
            return UsageError(command, "unknown encoding '" + *encoding + "'");
    const std::string* family = line.Value(OptionId::Font);
    request.Family = family != nullptr ? *family : DefaultFamily;
    int code = ExitStatus(ExitCode::Ok);
    if (const int failed = Guarded([&] { code = CalibrateWithQt(request); }))
        return failed;
    return code;
}
