#include "TerminalBackground.h"

#include "FileDescriptor.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The background colour query, then the primary device attributes query, which every terminal
// answers, and after the first: once its answer is in, a terminal that said nothing of its
// background never will, so the wait ends there. The time-out is only for a terminal that
// answers nothing at all; over ssh an answer takes longer than a fifth of a second, and one
// that came after the wait would land on the screen.
constexpr char Queries[] = "\033]11;?\033\\\033[c";
constexpr int AnswerMilliseconds = 1000;

// A terminal that takes no escape sequences would show the query.
bool TakesQueries() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// A channel of 1 to 4 hex digits as a share of its full value.
std::optional<double> Channel(const std::string& digits) {
    if (digits.empty() || digits.size() > 4)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value / static_cast<double>((1u << (4 * digits.size())) - 1);
}

std::optional<bool> DarkFromAnswer(const std::string& answer) {
    const std::string start = "\033]11;rgb:";
    const size_t at = answer.find(start);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t from = at + start.size();
    const size_t end = answer.find_first_of("\a\033", from);
    if (end == std::string::npos)
        return std::nullopt;
    const std::string colour = answer.substr(from, end - from);
    const size_t first = colour.find('/');
    const size_t second = first == std::string::npos ? first : colour.find('/', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const std::optional<double> red = Channel(colour.substr(0, first));
    const std::optional<double> green = Channel(colour.substr(first + 1, second - first - 1));
    const std::optional<double> blue = Channel(colour.substr(second + 1));
    if (!red || !green || !blue)
        return std::nullopt;
    // How light the background looks: green counts most, blue least.
    return 0.2126 * *red + 0.7152 * *green + 0.0722 * *blue < 0.5;
}

std::optional<bool> DarkFromColorFgBg(const char* value) {
    if (value == nullptr)
        return std::nullopt;
    const std::string text = value;
    const size_t last = text.rfind(';');
    if (last == std::string::npos || last + 1 == text.size())
        return std::nullopt;
    char* end = nullptr;
    const long colour = std::strtol(text.c_str() + last + 1, &end, 10);
    if (*end != '\0' || colour < 0)
        return std::nullopt;
    return !(colour == 7 || (colour >= 9 && colour <= 15));
}

bool AnswerComplete(const std::string& answer) {
    // The attributes' answer: ESC [ ? ... c.
    const size_t at = answer.find("\033[?");
    return at != std::string::npos && answer.find('c', at) != std::string::npos;
}

std::string AskTerminal() {
    if (!TakesQueries())
        return {};
    const FileDescriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios saved{};
    if (terminal.Get() < 0 || ::tcgetattr(terminal.Get(), &saved) != 0)
        return {};
    // The answer is read as it comes, and not shown.
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(terminal.Get(), TCSANOW, &raw) != 0)
        return {};
    std::string answer;
    if (::write(terminal.Get(), Queries, sizeof Queries - 1) ==
        static_cast<ssize_t>(sizeof Queries - 1)) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerMilliseconds);
        while (!AnswerComplete(answer)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd wait{terminal.Get(), POLLIN, 0};
            const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[256];
            const ssize_t got = ::read(terminal.Get(), buffer, sizeof buffer);
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    ::tcsetattr(terminal.Get(), TCSANOW, &saved);
    return answer;
}

} // namespace

bool BackgroundIsDark(const std::string& answer, const char* colorFgBg) {
    if (const std::optional<bool> dark = DarkFromAnswer(answer))
        return *dark;
    if (const std::optional<bool> dark = DarkFromColorFgBg(colorFgBg))
        return *dark;
    return true;
}

bool TerminalBackgroundIsDark() {
    static const bool dark = BackgroundIsDark(AskTerminal(), std::getenv("COLORFGBG"));
    return dark;
}
