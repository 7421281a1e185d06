// tessaro-cli's command line, read by the option tables: the first byte picks the command (the
// tool itself, convert or calibrate), the rest are its arguments, separated by zero bytes. A
// well-formed line must read back the same when written out again in long form, and a convert
// line must become options or one usage error.

#include "ConvertRequest.h"
#include "OptionParser.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const CommandSpec& CommandFor(uint8_t choice) {
    switch (choice % 3) {
    case 0:
        return ToolCommand();
    case 1:
        return ConvertCommand();
    default:
        return CalibrateCommand();
    }
}

// The line as "--name", "--name=VALUE", then "--" and the operands.
std::vector<std::string> LongForm(const CommandSpec& command, const ParsedLine& line) {
    std::vector<std::string> arguments;
    for (const auto& [id, value] : line.Given) {
        const OptionSpec& option = OptionOf(command, id);
        std::string argument = std::string("--") + option.Long;
        if (option.Value == ValueKind::Required ||
            (option.Value == ValueKind::Optional && !value.empty()))
            argument += "=" + value;
        arguments.push_back(argument);
    }
    arguments.push_back("--");
    arguments.insert(arguments.end(), line.Operands.begin(), line.Operands.end());
    return arguments;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const CommandSpec& command = CommandFor(data[0]);
    std::vector<std::string> arguments;
    if (size > 1) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        for (size_t start = 0;;) {
            const size_t end = text.find('\0', start);
            arguments.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    const ParsedLine line = ParseLine(command, arguments);
    if (!line.Error.empty())
        return 0;
    const ParsedLine again = ParseLine(command, LongForm(command, line));
    if (!again.Error.empty() || again.Given != line.Given || again.Operands != line.Operands)
        Fail("the line written in long form reads otherwise");
    for (const OptionSpec& option : command.Options)
        if (const std::string* value = line.Value(option.Id); value && option.High > option.Low)
            ReadNumber(*value, option);
    if (&command == &ConvertCommand()) {
        ConvertOptions options;
        ReadConvertOptions(line, options);
    }
    return 0;
}
