#include "QuickArguments.h"

#include "CandidateSets.h"
#include "ConversionOptions.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Printable ASCII only: the full program decodes arguments by the locale, and these read the
// same in every locale.
bool PlainText(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// A number as the full program reads it, from `low` to `high`; digits only here.
std::optional<int> Number(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int number = std::stoi(text);
    return number >= low && number <= high ? std::optional<int>(number) : std::nullopt;
}

// The characters of --chars, each once, ascending.
std::string Characters(std::string set) {
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

} // namespace

std::optional<QuickRun> ParseQuickRun(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "convert") != 0)
        return std::nullopt;
    static const char* const valued[] = {"--columns",    "--colour", "--ramp", "--font",
                                         "--pixel-size", "--chars",  "--png"};
    std::map<std::string, std::string> values; // of the options above, and the switches
    std::string name;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--color", 0) == 0)
            argument = "--colour" + argument.substr(7);
        if (argument == "--colour")
            argument = "--colour=always";
        std::string option = argument, value;
        const size_t equals = argument.find('=');
        if (equals != std::string::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const bool takesValue = std::any_of(std::begin(valued), std::end(valued),
                                            [&](const char* known) { return option == known; });
        if (takesValue && equals == std::string::npos) {
            if (i + 1 == argc)
                return std::nullopt;
            value = argv[++i];
        }
        if (takesValue) {
            if (!PlainText(value) || value[0] == '-' || !values.emplace(option, value).second)
                return std::nullopt;
        } else if (argument == "--invert" || argument == "--html" || argument == "--fit" ||
                   argument == "--exact") {
            if (!values.emplace(argument, "").second)
                return std::nullopt;
        } else if (!argument.empty() && argument[0] != '-' && name.empty()) {
            name = argument;
        } else {
            return std::nullopt;
        }
    }
    if (name.empty())
        return std::nullopt;

    QuickRun run;
    run.Name = name;
    run.Invert = values.count("--invert") != 0;
    ArtLayout& layout = run.Layout;
    layout.Html = values.count("--html") != 0;
    layout.Fit = values.count("--fit") != 0;
    layout.Exact = values.count("--exact") != 0;
    if (values.count("--columns")) {
        const std::optional<int> columns = Number(values["--columns"], 1, MaxColumns);
        if (!columns)
            return std::nullopt;
        layout.Columns = *columns;
    }
    if (int(layout.Columns > 0) + int(layout.Fit) + int(layout.Exact) > 1)
        return std::nullopt;
    if (values.count("--colour")) {
        const std::string& when = values["--colour"];
        if (when != "always" && when != "never" && when != "auto")
            return std::nullopt;
        layout.Colour = when == "always"  ? ColourMode::Always
                        : when == "never" ? ColourMode::Never
                                          : ColourMode::Auto;
    }
    const bool measuring =
        values.count("--font") || values.count("--pixel-size") || values.count("--chars");
    const std::string ramp = values.count("--ramp") ? values["--ramp"]
                             : measuring            ? "measured"
                                                    : "courier";
    if ((ramp != "courier" && ramp != "ascii" && ramp != "measured") ||
        (ramp == "courier" && measuring) || (ramp == "ascii" && values.count("--chars")))
        return std::nullopt;
    if (values.count("--png")) {
        if (layout.Html)
            return std::nullopt;
        run.PngPath = values["--png"];
        layout.Png = true;
    }
    run.MeasuredRamp = ramp != "courier";
    if (!run.MeasuredRamp && run.PngPath.empty())
        return run;

    FontRequest font{"Courier New", 11, {}};
    if (values.count("--font")) {
        font.Family = values["--font"];
        if (font.Family.find_first_not_of(' ') == std::string::npos)
            return std::nullopt;
    }
    if (values.count("--pixel-size")) {
        const std::optional<int> size = Number(values["--pixel-size"], 1, 200);
        if (!size)
            return std::nullopt;
        font.PixelSize = *size;
    }
    if (run.MeasuredRamp)
        font.Characters = values.count("--chars") ? Characters(values["--chars"])
                          : ramp == "ascii"       ? AsciiCharacters()
                                                  : WindowsCharacters();
    run.Font = font;
    return run;
}
