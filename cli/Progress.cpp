/*
 * Draws and clears the batch progress line on standard error. BatchProgress starts its timer
 * thread only when standard error is a terminal. Tick wakes every 200 ms and, once a second has
 * passed since construction, redraws through Draw, which formats ProgressLine for the terminal's
 * current width. Start, Aside, Tick and the destructor all hold FMutex around Draw and Wipe, so
 * the line never interleaves with other output. The destructor sets FDone, wipes the line and
 * joins the timer.
 */
#include "Progress.h"

#include <algorithm>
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
    // Steps back over continuation bytes (10xxxxxx) so that the cut lands on a character's first
    // byte, which is then left out; with `bytes` 0 the result is empty.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

} // namespace

std::string ProgressLine(int index, int total, int done, int rows, long long seconds,
                         const std::string& name, int columns) {
    // Whole pictures count as `rows` rows each, so the current one fills its share.
    const long long unit = rows > 0 ? rows : 1;
    // For example, picture 2 of 5 at 40 of 100 rows gives reached = 1*100+40 = 140, and filled =
    // 20*140/500 = 5 cells.
    const long long reached = index * unit + (rows > 0 ? std::clamp(done, 0, rows) : 0);
    const int filled =
        total > 0
            ? static_cast<int>(std::min<long long>(BarCells * reached / (total * unit), BarCells))
            : 0;
    char head[96];
    std::snprintf(head, sizeof head, "[%s%s] %d/%d %lld:%02lld ",
                  std::string(static_cast<size_t>(filled), '#').c_str(),
                  std::string(static_cast<size_t>(BarCells - filled), '.').c_str(), index + 1,
                  total, seconds / 60, seconds % 60);
    std::string line = head;
    if (rows > 0)
        line += std::to_string(100LL * std::clamp(done, 0, rows) / rows) + "% ";
    else if (rows < 0)
        line += "reading ";
    // One column is left unused; when room is below 1, the name is cut to nothing.
    const int room = columns - 1 - static_cast<int>(line.size());
    return line + Shortened(name, room > 0 ? static_cast<size_t>(room) : 0);
}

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

void BatchProgress::Start(int index, const std::string& name, bool reported) {
    std::lock_guard<std::mutex> lock(FMutex);
    FIndex = index;
    FReported = reported;
    FName = name.empty() ? "built-in picture" : name;
    FPicture.Rows = 0;
    FPicture.RowsDone = 0;
    if (FShown)
        Draw();
}

void BatchProgress::Tick() {
    std::unique_lock<std::mutex> lock(FMutex);
    // wait_for returns true once FDone is set, which ends the loop; each 200 ms timeout redraws
    // only after ShowAfter has passed since FStart.
    while (!FWake.wait_for(lock, RedrawEvery, [this] { return FDone; }))
        if (std::chrono::steady_clock::now() - FStart > ShowAfter)
            Draw();
}

void BatchProgress::Draw() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FStart)
            .count();
    const std::string line =
        "\r" +
        ProgressLine(FIndex, FTotal, FPicture.RowsDone,
                     FReported && FPicture.Rows == 0 ? -1 : FPicture.Rows.load(),
                     static_cast<long long>(seconds), FName, TerminalColumns()) +
        "\x1b[K";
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
