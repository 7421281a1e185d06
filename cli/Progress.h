#pragma once
// A one-line progress bar on standard error for a batch of pictures: a bar, n/N, the time so
// far and the picture being converted. It shows only when standard error is a terminal and
// the batch has run for more than a second; a timer thread keeps the time current, and the
// line is wiped before anything else is printed and when the batch ends.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class BatchProgress {
public:
    explicit BatchProgress(int total);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    /// Picture `index` (0-based) of the batch, named as typed, is being converted.
    void Start(int index, const std::string& name);

    /// Runs `print` with the bar wiped, so that messages and text never share its line.
    template <class Print> void Aside(Print print) {
        std::lock_guard<std::mutex> lock(FMutex);
        Wipe();
        print();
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
    std::thread FTimer; // last, so that it starts when everything else is ready
};
