#pragma once
// A one-line progress bar on standard error for a batch of pictures: a bar, n/N, the time so
// far, how much of the current picture is done (when its conversion reports it) and its name.
// It shows only when standard error is a terminal and the batch has run for more than a
// second, so also for one long conversion; a timer thread keeps it current, and the line is
// wiped before anything else is printed and when the batch ends.

#include "ConversionProgress.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/// The bar's line for picture `index` (0-based) of `total`, `done` of its `rows` rows converted
/// (`rows` 0: not reported; -1: its rows are not known yet, the picture is still being read,
/// which the line says), after `seconds`: "[########............] 2/5 0:03 40% NAME", the
/// bar filled by the pictures done and the part of the current one, the name cut so that the
/// line takes at most `columns` - 1 columns.
std::string ProgressLine(int index, int total, int done, int rows, long long seconds,
                         const std::string& name, int columns);

class BatchProgress {
public:
    explicit BatchProgress(int total);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    /// Picture `index` (0-based) of the batch, named as typed, is being converted; `reported`:
    /// its conversion reports to Picture(), so that until its rows are known it is being read.
    void Start(int index, const std::string& name, bool reported = true);
    /// Where the conversion of the current picture reports its rows.
    ConversionProgress* Picture() { return &FPicture; }

    /// Runs `print` with the bar wiped, so that messages and text never share its line; a bar
    /// that was shown comes back at once below what was printed, so it stays while a batch runs.
    template <class Print> void Aside(Print print) {
        std::lock_guard<std::mutex> lock(FMutex);
        const bool shown = FShown;
        Wipe();
        print();
        if (shown)
            Draw();
    }

private:
    void Tick();
    void Draw();
    void Wipe();

    const int FTotal;
    const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    bool FShown = false;
    int FIndex = 0;
    std::string FName;
    bool FReported = false; // by Start
    ConversionProgress FPicture;
    std::thread FTimer; // last, so that it starts when everything else is ready
};
