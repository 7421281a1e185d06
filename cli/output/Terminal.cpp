#include "Terminal.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int EnvironmentNumber(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return 0;
    const int number = std::atoi(value);
    return number > 0 ? number : 0;
}

} // namespace

bool IsTerminal(FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

TerminalSize CurrentTerminalSize() {
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
            return {size.ws_col, size.ws_row};
    }
    const int columns = EnvironmentNumber("COLUMNS");
    const int rows = EnvironmentNumber("LINES");
    return {columns > 0 ? columns : 80, rows > 0 ? rows : 24};
}

bool TerminalTakesColour() {
    const char* none = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return (none == nullptr || *none == '\0') && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
}

ColourDepth TerminalColourDepth() {
    const char* colour = std::getenv("COLORTERM");
    if (colour != nullptr &&
        (std::strcmp(colour, "truecolor") == 0 || std::strcmp(colour, "24bit") == 0))
        return ColourDepth::Bits24;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strstr(term, "256color") != nullptr)
        return ColourDepth::Bits8;
    return ColourDepth::Bits4;
}
