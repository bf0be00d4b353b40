// The method study over a collection of a million cases of known sex against plain grading of
// the same cases, run alternately in the same session: what the study adds to reading and
// grading (finding the sex, counting, the tables). The batch grader takes no sex column, so its
// file is the same cases with the sex column left out. Reports the median wall time of each and
// their ratio.
//   study_bench PROGRAM WORK_FOLDER [CASES] [RUNS]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ChildProcess.h"
#include "bench/Collections.h"

namespace {

constexpr double kTimeTarget = 1.5;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: study_bench PROGRAM WORK_FOLDER [CASES] [RUNS]\n");
        return 2;
    }
    const long cases = argc > 3 ? std::atol(argv[3]) : 1000000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    const std::string study = std::string(argv[2]) + "/study-collection.csv";
    const std::string plain = std::string(argv[2]) + "/plain-collection.csv";
    WriteCollections(study, plain, cases);
    const char* const counting[] = {argv[1], "--study", "--decimal-comma", study.c_str(), nullptr};
    const char* const grading[] = {argv[1], "--decimal-comma", plain.c_str(), nullptr};
    const ByTurns medians = RunByTurns(counting, grading, runs, nullptr, true);
    std::printf("%ld cases of known sex, median of %d runs\n", cases, runs);
    PrintByTurns(medians, "vertebra-grade --study", "vertebra-grade (plain grading)", kTimeTarget);
    std::remove(study.c_str());
    std::remove(plain.c_str());
    return 0;
}
