// Whole-process start-up: the program from its start to its first painted window and out,
// against a bare Qt Widgets program with as many widgets, run alternately in the same session.
// Reports median wall time and peak memory of each and their ratios.
//   startup_bench PROGRAM BASELINE [RUNS]

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/ChildProcess.h"

namespace {

// The program against the bare window: what the layout description, the grading, the settings
// and the report may add to starting.
constexpr double kTimeTarget = 1.15;
constexpr double kMemoryTarget = 1.10;

Sample RunProgram(const char* program) {
    const char* const argv[] = {program, nullptr};
    return RunOnce(argv);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench PROGRAM BASELINE [RUNS]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 21;
    RunProgram(argv[1]);  // warm the caches for both
    RunProgram(argv[2]);
    std::vector<double> times[2];
    std::vector<long> peaks[2];
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const Sample s = RunProgram(argv[1 + which]);
            times[which].push_back(s.seconds);
            peaks[which].push_back(s.peakKiB);
        }
    }
    const double t0 = Median(times[0]), t1 = Median(times[1]);
    const long m0 = Median(peaks[0]), m1 = Median(peaks[1]);
    std::printf("start to first painted window and out, median of %d runs\n", runs);
    std::printf("%-12s %10s %12s\n", "", "time ms", "peak KiB");
    std::printf("%-12s %10.1f %12ld\n", "program", t0 * 1000, m0);
    std::printf("%-12s %10.1f %12ld\n", "baseline", t1 * 1000, m1);
    std::printf("time ratio %.2f (target <= %.2f): %s\n", t0 / t1, kTimeTarget,
                t0 / t1 <= kTimeTarget ? "met" : "MISSED");
    std::printf("peak memory ratio %.2f (target <= %.2f): %s\n", double(m0) / m1, kMemoryTarget,
                double(m0) / m1 <= kMemoryTarget ? "met" : "MISSED");
    return 0;
}
