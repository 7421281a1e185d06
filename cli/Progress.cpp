#include "Progress.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr auto ShowAfter = std::chrono::seconds(1);
constexpr auto RedrawEvery = std::chrono::milliseconds(200);
constexpr int BarCells = 20;

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// Cuts a UTF-8 name to at most `bytes` bytes without splitting a character.
std::string Shortened(const std::string& name, size_t bytes) {
    if (name.size() <= bytes)
        return name;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

} // namespace

BatchProgress::BatchProgress(int total) : FTotal(total) {
    if (::isatty(STDERR_FILENO))
        FTimer = std::thread([this] { Tick(); });
}

BatchProgress::~BatchProgress() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FDone = true;
        Wipe();
    }
    FWake.notify_all();
    if (FTimer.joinable())
        FTimer.join();
}

void BatchProgress::Start(int index, const std::string& name) {
    std::lock_guard<std::mutex> lock(FMutex);
    FIndex = index;
    FName = name.empty() ? "built-in picture" : name;
    if (FShown)
        Draw();
}

void BatchProgress::Tick() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FWake.wait_for(lock, RedrawEvery, [this] { return FDone; }))
        if (std::chrono::steady_clock::now() - FStart > ShowAfter)
            Draw();
}

void BatchProgress::Draw() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FStart)
            .count();
    const int filled = FTotal > 0 ? BarCells * FIndex / FTotal : 0;
    char head[96];
    std::snprintf(head, sizeof head, "[%s%s] %d/%d %lld:%02lld ",
                  std::string(static_cast<size_t>(filled), '#').c_str(),
                  std::string(static_cast<size_t>(BarCells - filled), '.').c_str(), FIndex + 1,
                  FTotal, static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    const std::string text = head;
    const int room = TerminalColumns() - 1 - static_cast<int>(text.size());
    const std::string line =
        "\r" + text + Shortened(FName, room > 0 ? static_cast<size_t>(room) : 0) + "\x1b[K";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    FShown = true;
}

void BatchProgress::Wipe() {
    if (!FShown)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    FShown = false;
}
