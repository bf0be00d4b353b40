#pragma once

// Whole-process runs for the benchmarks that time a program against a baseline program: the
// wall time from start to exit and the peak memory of one run, and the median of many.

#include <fcntl.h>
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

// Runs `argv` (null-terminated) in `folder`, standard output to nowhere when `quiet`; a run that
// fails ends the benchmark, since its time would mean nothing.
inline Sample RunOnce(const char* const* argv, const char* folder = nullptr, bool quiet = false) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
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

// The medians of `runs` runs of each of two commands taken by turns, after one run of each to
// warm the caches, so that whatever else the machine does weighs on both alike.
struct ByTurns {
    Sample first;
    Sample second;
};
inline ByTurns RunByTurns(const char* const* first, const char* const* second, int runs,
                          const char* folder = nullptr, bool quiet = false) {
    const char* const* commands[] = {first, second};
    std::vector<double> times[2];
    std::vector<long> peaks[2];
    for (int which = 0; which < 2; ++which)
        RunOnce(commands[which], folder, quiet);
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const Sample s = RunOnce(commands[which], folder, quiet);
            times[which].push_back(s.seconds);
            peaks[which].push_back(s.peakKiB);
        }
    }
    return {{Median(times[0]), Median(peaks[0])}, {Median(times[1]), Median(peaks[1])}};
}
