/*
 * Reads the calibrate command's line, checks it, and hands the request to CalibrateWithQt, turning
 * usage errors and failures into exit codes.
 */
#include "CalibrateCommand.h"

#include "CliMessages.h"
#include "Failures.h"
#include "FontRecord.h"
#include "OptionParser.h"
#include "QtHelper.h"

#include <algorithm>

int RunCalibrateCommand(const std::vector<std::string>& arguments) {
    const CommandSpec& command = CalibrateCommand();
    const ParsedLine line = ParseLine(command, arguments);
    // Help and version answers end the run before the operands are checked.
    if (const std::optional<int> exit = AnswerCommonOptions(command, line))
        return *exit;
    const std::vector<std::string>& lists = line.Operands;
    const std::vector<const char*>& known = command.Operands.front().Choices;
    // There must be exactly one operand, and it must be one of the choices listed for the first
    // operand.
    if (lists.size() != 1 || std::find(known.begin(), known.end(), lists[0]) == known.end())
        return UsageError(command, CalibrateListMessage);
    CalibrateRequest request;
    request.List = lists[0];
    request.PixelSize = DefaultPixelSize;
    if (const std::string error =
            ReadNumberOption(line, command, OptionId::PixelSize, request.PixelSize);
        !error.empty())
        return UsageError(command, error);
    request.Measure = line.Has(OptionId::Measure);
    // Font and pixel size only shape measuring, so either one without --measure is a usage error.
    // A bad size number was already reported above.
    if ((line.Has(OptionId::Font) || line.Has(OptionId::PixelSize)) && !request.Measure)
        return UsageError(command, FontNeedsMeasureMessage);
    if (const std::string error = ReadChoice(line, command, OptionId::Encoding, request.Encoding);
        !error.empty())
        return UsageError(command, error);
    const std::string* family = line.Value(OptionId::Font);
    request.Family = family != nullptr ? *family : DefaultFamily;
    int code = ExitStatus(ExitCode::Ok);
    // A nonzero result from Guarded ends the run with that result; otherwise the calibration's own
    // code is returned.
    if (const int failed = Guarded([&] { code = CalibrateWithQt(request); }))
        return failed;
    return code;
}
