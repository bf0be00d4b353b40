// The installation check over an installed folder against the system's sha256sum checking the
// same file list there, run alternately in the same session: what the check adds to hashing
// the files (the list's seal, its own digest, the search for extra files, the known answers).
// Reports the median wall time of each and their ratio.
//   check_bench ROOT CHECKER LIST [RUNS]
// ROOT is the installation's folder, CHECKER its vertebra-grade, LIST its file list.

#include <cstdio>
#include <cstdlib>

#include "bench/ChildProcess.h"

namespace {

constexpr double kTimeTarget = 1.5;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: check_bench ROOT CHECKER LIST [RUNS]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::atoi(argv[4]) : 21;
    const char* const check[] = {argv[2], "--validate", nullptr};
    const char* const baseline[] = {"/usr/bin/sha256sum", "--quiet", "-c", argv[3], nullptr};
    const ByTurns medians = RunByTurns(check, baseline, runs, argv[1], true);
    const double t0 = medians.first.seconds, t1 = medians.second.seconds;
    std::printf("installation check over %s, median of %d runs\n", argv[1], runs);
    std::printf("%-28s %10.1f ms\n", "vertebra-grade --validate", t0 * 1000);
    std::printf("%-28s %10.1f ms\n", "sha256sum -c (same files)", t1 * 1000);
    std::printf("time ratio %.2f (target <= %.2f): %s\n", medians.timeRatio, kTimeTarget,
                medians.timeRatio <= kTimeTarget ? "met" : "MISSED");
    return 0;
}
