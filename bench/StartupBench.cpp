// Whole-process start-up: the program from its start to its first painted window and out,
// against a bare Qt Widgets program with as many widgets, run alternately in the same session.
// Reports median wall time and peak memory of each and their ratios. Given a saved appendix,
// also the program opening it from the command line (its first paint is the filled window)
// against the program's plain start.
//   startup_bench PROGRAM BASELINE [RUNS [APPENDIX.pdf]]

#include <cstdio>
#include <cstdlib>

#include "bench/ChildProcess.h"

namespace {

// The program against the bare window: what the layout description, the grading, the settings
// and the report may add to starting.
constexpr double kTimeTarget = 1.15;
constexpr double kMemoryTarget = 1.10;
// Opening a saved appendix against the plain start: reading the PDF and filling the window.
constexpr double kOpenTarget = 1.20;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench PROGRAM BASELINE [RUNS [APPENDIX.pdf]]\n");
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
    std::printf("time ratio %.2f (target <= %.2f): %s\n", medians.timeRatio, kTimeTarget,
                medians.timeRatio <= kTimeTarget ? "met" : "MISSED");
    std::printf("peak memory ratio %.2f (target <= %.2f): %s\n", double(m0) / m1, kMemoryTarget,
                double(m0) / m1 <= kMemoryTarget ? "met" : "MISSED");
    if (argc > 4) {
        const char* const opening[] = {argv[1], argv[4], nullptr};
        const ByTurns open = RunByTurns(opening, program, runs);
        const double o0 = open.first.seconds, o1 = open.second.seconds;
        std::printf("\nopening %s from the command line, median of %d runs\n", argv[4], runs);
        std::printf("%-12s %10.1f %12ld\n", "opening", o0 * 1000, open.first.peakKiB);
        std::printf("%-12s %10.1f %12ld\n", "plain start", o1 * 1000, open.second.peakKiB);
        std::printf("time ratio %.2f (target <= %.2f): %s\n", open.timeRatio, kOpenTarget,
                    open.timeRatio <= kOpenTarget ? "met" : "MISSED");
    }
    return 0;
}
