#include "OrderedJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// A large picture first must not hold the other threads back: the jobs after it go on while
// it converts, yet the results are used in order and only a few wait at a time.
TEST(OrderedJobs, OtherJobsGoOnBesideASlowOneAndResultsComeInOrder) {
    constexpr int Count = 40, Threads = 2;
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0, used = 0, mostAhead = 0;
    std::vector<int> order;
    bool othersWentOn = false;
    RunInOrder<int>(
        Count, Threads,
        [&](int i) {
            std::unique_lock<std::mutex> lock(mutex);
            mostAhead = std::max(mostAhead, i - used);
            if (i == 0)
                othersWentOn = changed.wait_for(lock, std::chrono::seconds(10),
                                                [&] { return done >= 3 * Threads; });
            ++done;
            changed.notify_all();
            return i * i;
        },
        [&](int i, int& result) {
            EXPECT_EQ(result, i * i);
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            used = i + 1;
            return true;
        });
    EXPECT_TRUE(othersWentOn);
    EXPECT_LE(mostAhead, 4 * Threads);
    ASSERT_EQ(order.size(), size_t{Count});
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(OrderedJobs, AFalseUseStopsTheJobsNotYetStarted) {
    std::atomic<int> started{0};
    std::vector<int> used;
    RunInOrder<int>(
        1000, 3,
        [&](int i) {
            ++started;
            return i;
        },
        [&](int i, int&) {
            used.push_back(i);
            return i < 4;
        });
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_LE(started.load(), 5 + 4 * 3);
}
