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
