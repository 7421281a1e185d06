#include "CalibrateCommand.h"

#include "CliMessages.h"
#include "Failures.h"
#include "FontRecord.h"
#include "OptionParser.h"
#include "QtHelper.h"
#include "SysUtils.h"

int RunCalibrateCommand(const std::vector<std::string>& arguments) {
    const CommandSpec& command = CalibrateCommand();
    const ParsedLine line = ParseLine(command, arguments);
    if (const std::optional<int> exit = AnswerCommonOptions(command, line))
        return *exit;
    const std::vector<std::string>& lists = line.Operands;
    if (lists.size() != 1 || (lists[0] != "list" && lists[0] != "ramp" && lists[0] != "table"))
        return UsageError(command, CalibrateListMessage);
    CalibrateRequest request;
    request.List = lists[0];
    request.PixelSize = DefaultPixelSize;
    if (const std::string error =
            ReadNumberOption(line, command, OptionId::PixelSize, request.PixelSize);
        !error.empty())
        return UsageError(command, error);
    request.Measure = line.Has(OptionId::Measure);
    if ((line.Has(OptionId::Font) || line.Has(OptionId::PixelSize)) && !request.Measure)
        return UsageError(command, FontNeedsMeasureMessage);
    if (const std::string* encoding = line.Value(OptionId::Encoding))
        if (!ParseEncoding(*encoding, request.Encoding))
            return UsageError(command, Format(UnknownChoiceFormat, "encoding", encoding->c_str(),
                                              "utf-8 or windows-1252"));
    const std::string* family = line.Value(OptionId::Font);
    request.Family = family != nullptr ? *family : DefaultFamily;
    int code = ExitStatus(ExitCode::Ok);
    if (const int failed = Guarded([&] { code = CalibrateWithQt(request); }))
        return failed;
    return code;
}
