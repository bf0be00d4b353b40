// Grading a text file of cases with vertebra-grade as it is, against the same program with the
// appendix reader's module (qpdf and what it pulls in) loaded at start, as the program was linked
// before the reader became a module: what grading text pays, or no longer pays, for reading PDFs.
// Run alternately in the same session; reports the median wall time of each and their ratio.
//   values_bench PROGRAM READER_MODULE WORK_FOLDER [CASES] [RUNS]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ChildProcess.h"
#include "bench/Collections.h"

namespace {

// No slower than before.
constexpr double kTimeTarget = 1.0;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: values_bench PROGRAM READER_MODULE WORK_FOLDER [CASES] [RUNS]\n");
        return 2;
    }
    const long cases = argc > 4 ? std::atol(argv[4]) : 10000;
    const int runs = argc > 5 ? std::atoi(argv[5]) : 31;
    const std::string plain = std::string(argv[3]) + "/values-cases.csv";
    // A preload that cannot be made is ignored by the system: both runs would be the same program.
    if (std::FILE* module = std::fopen(argv[2], "rb")) {
        std::fclose(module);
    } else {
        std::fprintf(stderr, "values_bench: no module %s\n", argv[2]);
        return 2;
    }
    WriteCollections("", plain, cases);
    // Both through env, so that each pays the same for being started.
    const std::string preload = std::string("LD_PRELOAD=") + argv[2];
    const char* const now[] = {"/usr/bin/env",    argv[1],       "--values",
                               "--decimal-comma", plain.c_str(), nullptr};
    const char* const before[] = {"/usr/bin/env",    preload.c_str(), argv[1], "--values",
                                  "--decimal-comma", plain.c_str(),   nullptr};
    const ByTurns medians = RunByTurns(now, before, runs, nullptr, true);
    std::printf("%ld cases as text, median of %d runs\n", cases, runs);
    PrintByTurns(medians, "vertebra-grade --values", "the same, the PDF reader loaded at start",
                 kTimeTarget);
    std::remove(plain.c_str());
    return 0;
}
