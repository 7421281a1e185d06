#pragma once
// Jobs done on several threads whose results are used in the order the jobs were given, as a
// batch writes its pictures: job i's result is handed on only after job i - 1's. A job may
// start a few places ahead of the one handed on, so that a thread done with a small picture
// goes on while a large one before it is still converting, yet only a few results wait in
// memory.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/// Runs `work(i)` for i in [0, count) on up to `threads` threads and `use(i, result)` on this
/// thread in order; `use` returns false to stop, and then no further job starts. `work` must
/// not throw.
template <class Result, class Work, class Use>
void RunInOrder(int count, int threads, Work work, Use use) {
    if (threads <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) {
            Result result = work(i);
            if (!use(i, result))
                return;
        }
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Result>> results(static_cast<size_t>(count));
    int next = 0, used = 0;
    bool stop = false;
    const int ahead = 4 * threads;
    const auto worker = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= count || next < used + ahead; });
            if (stop || next >= count)
                return;
            const int i = next++;
            lock.unlock();
            Result result = work(i);
            lock.lock();
            results[static_cast<size_t>(i)] = std::move(result);
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < std::min(threads, count); ++t)
        pool.emplace_back(worker);
    for (int i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return results[static_cast<size_t>(i)].has_value(); });
            result = std::move(results[static_cast<size_t>(i)]);
            results[static_cast<size_t>(i)].reset();
        }
        const bool goOn = use(i, *result);
        std::lock_guard<std::mutex> lock(mutex);
        used = i + 1;
        stop = !goOn;
        changed.notify_all();
        if (stop)
            break;
    }
    for (std::thread& thread : pool)
        thread.join();
}
