#pragma once

// A console reporter that also keeps each benchmark's median time, for the ratios the
// benchmarks print after their runs; and the benchmarks' start, their repetitions interleaved.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// benchmark::Initialize with the repetitions of every benchmark taken in a shuffled order, not
// each benchmark's together: a slow stretch of the machine (this one has them, a few seconds
// long) then weighs on the two benchmarks a ratio compares alike, instead of on one of them.
// The command line's own flags still apply.
inline void InitializeInterleaved(int* argc, char** argv) {
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static std::vector<char*> arguments;
    arguments.assign(argv, argv + *argc);
    arguments.insert(arguments.begin() + (*argc > 0 ? 1 : 0), interleaved);
    arguments.push_back(nullptr);
    int count = *argc + 1;
    benchmark::Initialize(&count, arguments.data());
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a log of `make bench` should read as plain text.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    // Median real time by "function/arguments" ("Parse/3"), or by function alone without arguments.
    std::map<std::string, double> medians;
    std::map<std::string, std::string> units;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            medians[name] = run.GetAdjustedRealTime();
            units[name] = benchmark::GetTimeUnitString(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints how one benchmark's median compares with another's against a target ratio.
    void PrintRatio(const std::string& ours, const std::string& baseline, double target) {
        const double a = medians[ours], b = medians[baseline];
        if (a <= 0 || b <= 0) return;
        std::printf("%s %.4g %s against %s %.4g %s: ratio %.2f (target <= %.2g): %s\n",
                    ours.c_str(), a, units[ours].c_str(), baseline.c_str(), b,
                    units[baseline].c_str(), a / b, target, a / b <= target ? "met" : "MISSED");
    }
};
