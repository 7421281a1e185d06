/*
 * Answers the command line's questions about the terminal: whether a stream or a path is one, its
 * size, and whether and how deeply it takes colour. The answers come from ioctl and the
 * environment variables NO_COLOR, TERM, COLORTERM, COLUMNS and LINES, and every call asks anew.
 */
#include "Terminal.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unset, non-numeric, zero and negative values all give 0, which callers read as unset;
// atoi("abc") is 0.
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

bool NamesTerminal(const std::string& path) {
    struct stat info {};
    // Only a character device can be a terminal; checking first avoids opening regular files or
    // pipes.
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    // Opened without becoming the controlling terminal, and without waiting on a device.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

TerminalSize CurrentTerminalSize() {
    // Standard output first, then standard error, so the size is still found when output is piped;
    // a zero size is skipped.
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
            return {size.ws_col, size.ws_row};
    }
    const int columns = EnvironmentNumber("COLUMNS");
    const int rows = EnvironmentNumber("LINES");
    // COLUMNS=120 with LINES unset gives 120 x 24.
    return {columns > 0 ? columns : 80, rows > 0 ? rows : 24};
}

bool TerminalTakesColour() {
    const char* none = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    // NO_COLOR set to an empty string counts as unset.
    return (none == nullptr || *none == '\0') && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
}

ColourDepth TerminalColourDepth() {
    const char* colour = std::getenv("COLORTERM");
    // COLORTERM is checked first, so truecolor wins over a TERM such as xterm-256color.
    if (colour != nullptr &&
        (std::strcmp(colour, "truecolor") == 0 || std::strcmp(colour, "24bit") == 0))
        return ColourDepth::Bits24;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strstr(term, "256color") != nullptr)
        return ColourDepth::Bits8;
    return ColourDepth::Bits4;
}
