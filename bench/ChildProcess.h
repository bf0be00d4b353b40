#pragma once

// Whole-process runs for the benchmarks that time a program against a baseline program: the
// wall time from start to exit and the peak memory of one run, and the median of many.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct Sample {
    double seconds;
    long peakKiB;
};

// The first processor the benchmark may run on, for every run. On a machine of few processors
// (a virtual one above all) where the scheduler put a program's threads, and whether they met
// on one processor or had to call each other across two, moved the same two programs' ratio
// by a third from one series of runs to the next; on one processor it holds to a hundredth,
// and it measures the work each program does, not what its threads happened to overlap.
inline cpu_set_t OneProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    cpu_set_t one;
    CPU_ZERO(&one);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &one);
                return one;
            }
        }
    }
    CPU_SET(0, &one);
    return one;
}

// Runs `argv` (null-terminated) in `folder`, on OneProcessor, standard output to nowhere when
// `quiet`; a run that fails ends the benchmark, since its time would mean nothing.
inline Sample RunOnce(const char* const* argv, const char* folder = nullptr, bool quiet = false) {
    static const cpu_set_t processor = OneProcessor();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (sched_setaffinity(0, sizeof processor, &processor) != 0) _exit(125);
        if (folder && chdir(folder) != 0) _exit(126);
        if (quiet) {
            const int nowhere = open("/dev/null", O_WRONLY);
            if (nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) _exit(126);
        }
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `runs` runs of each of two commands taken by turns, after one run of each to warm the caches,
// so that whatever else the machine does weighs on both alike: the median time and peak memory of
// each, and the median of the turns' time ratios. On a host whose runs fall now fast, now slow, as
// shared machines' do, the ratio of the two medians can set a fast median against a slow one by
// the chance of the draw; a turn whose runs fall unalike errs as often one way as the other, so
// the median of the turns' ratios stays with the turns that fall alike, which measure what the
// first command costs beyond the second.
struct ByTurns {
    Sample first;
    Sample second;
    double timeRatio;
};
inline ByTurns RunByTurns(const char* const* first, const char* const* second, int runs,
                          const char* folder = nullptr, bool quiet = false) {
    const char* const* commands[] = {first, second};
    std::vector<double> times[2];
    std::vector<long> peaks[2];
    std::vector<double> ratios;
    for (int which = 0; which < 2; ++which)
        RunOnce(commands[which], folder, quiet);
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const Sample s = RunOnce(commands[which], folder, quiet);
            times[which].push_back(s.seconds);
            peaks[which].push_back(s.peakKiB);
        }
        ratios.push_back(times[0].back() / times[1].back());
    }
    return {
        {Median(times[0]), Median(peaks[0])}, {Median(times[1]), Median(peaks[1])}, Median(ratios)};
}

// Prints each command's median time and peak memory under its label, and the time ratio against
// `target`.
inline void PrintByTurns(const ByTurns& medians, const char* first, const char* second,
                         double target) {
    std::printf("%-40s %9.1f ms %8ld KiB\n", first, medians.first.seconds * 1000,
                medians.first.peakKiB);
    std::printf("%-40s %9.1f ms %8ld KiB\n", second, medians.second.seconds * 1000,
                medians.second.peakKiB);
    std::printf("time ratio %.2f (target <= %.2f): %s\n", medians.timeRatio, target,
                medians.timeRatio <= target ? "met" : "MISSED");
}
