// Times one JPEG's conversion as tessaro-cli runs it, decoded by one decompressor and by two
// (the split that the program chooses, or the share of the rows given), RUNS times each,
// alternated. Besides the wall time it prints the CPU time of each thread: on a busy machine
// the second thread may wait for a core, but on two free cores the conversion takes as long
// as the longer of the two, so that is the figure to compare with one decompressor's.
//   split-bench PICTURE [RUNS] [FIRST-SHARE]
// Prints medians in seconds:
//   split ROW of HEIGHT
//   one: decode W, convert W (cpu C)
//   two: convert W (cpu C; this thread T, the second S; the longer L)
//   rows of the first decompressor: R (the split's, and those it took on while the second was late)

#include "JpegSplitRows.h"
#include "StreamedConversion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double Clock(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Times {
    double Wall = 0, Cpu = 0, Thread = 0;
};

Times Measure(const std::function<void()>& run) {
    const double wall = Clock(CLOCK_MONOTONIC), cpu = Clock(CLOCK_PROCESS_CPUTIME_ID),
                 thread = Clock(CLOCK_THREAD_CPUTIME_ID);
    run();
    return {Clock(CLOCK_MONOTONIC) - wall, Clock(CLOCK_PROCESS_CPUTIME_ID) - cpu,
            Clock(CLOCK_THREAD_CPUTIME_ID) - thread};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: split-bench PICTURE [RUNS] [FIRST-SHARE]\n");
        return 2;
    }
    const ByteArray bytes = ReadFileBytes(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    int split = 0;
    int height = 0;
    {
        const JpegRowSource rows(bytes.data(), bytes.size());
        height = rows.Height();
        split = argc > 3 ? static_cast<int>(height * std::atof(argv[3])) / 112 * 112
                         : JpegSplitRow(rows, JpegSplitUse::Converting, 2);
    }
    std::printf("split %d of %d\n", split, height);
    if (split <= 0 || split >= height)
        return 0;
    std::vector<double> decode, oneWall, oneCpu, twoWall, twoCpu, twoMain, twoSecond, twoLonger;
    std::vector<double> firstRows;
    for (int i = 0; i < runs; ++i) {
        decode.push_back(Measure([&] {
                             JpegRowSource rows(bytes.data(), bytes.size());
                             RowBand band;
                             for (int y = 0; y < rows.Height(); y += band.Count)
                                 rows.ReadRows(NextBandRows(rows.Height(), y, false), band);
                         }).Wall);
        const Times one = Measure([&] {
            JpegRowSource rows(bytes.data(), bytes.size());
            RunConversion(rows);
        });
        oneWall.push_back(one.Wall);
        oneCpu.push_back(one.Cpu);
        const Times two = Measure([&] {
            JpegRowSource rows(bytes.data(), bytes.size());
            JpegSplitRowSource shared(rows, rows.Twin(), split);
            RunConversion(shared);
            firstRows.push_back(shared.FirstRows());
        });
        twoWall.push_back(two.Wall);
        twoCpu.push_back(two.Cpu);
        twoMain.push_back(two.Thread);
        twoSecond.push_back(two.Cpu - two.Thread);
        twoLonger.push_back(std::max(two.Thread, two.Cpu - two.Thread));
    }
    std::printf("one: decode %.3f, convert %.3f (cpu %.3f)\n", Median(decode), Median(oneWall),
                Median(oneCpu));
    std::printf("two: convert %.3f (cpu %.3f; this thread %.3f, the second %.3f; the longer "
                "%.3f)\n",
                Median(twoWall), Median(twoCpu), Median(twoMain), Median(twoSecond),
                Median(twoLonger));
    std::printf("rows of the first decompressor: %.0f (the split's, and those it took on while "
                "the second was late)\n",
                Median(firstRows));
    return 0;
}
