// Whole-process start-up: the program from its start to its first painted window and out,
// against a bare Qt Widgets program with as many widgets, run alternately in the same session.
// Reports median wall time and peak memory of each and their ratios.
//   startup_bench PROGRAM BASELINE [RUNS]

#include <cstdio>
#include <cstdlib>

#include "bench/ChildProcess.h"

namespace {

// The program against the bare window: what the layout description, the grading, the settings
// and the report may add to starting.
constexpr double kTimeTarget = 1.15;
constexpr double kMemoryTarget = 1.10;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench PROGRAM BASELINE [RUNS]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 21;
    const char* const program[] = {argv[1], nullptr};
    const char* const baseline[] = {argv[2], nullptr};
    const ByTurns medians = RunByTurns(program, baseline, runs);
    const double t0 = medians.first.seconds, t1 = medians.second.seconds;
    const long m0 = medians.first.peakKiB, m1 = medians.second.peakKiB;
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
