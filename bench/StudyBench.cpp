// The method study over a collection of a million cases of known sex against plain grading of
// the same cases, run alternately in the same session: what the study adds to reading and
// grading (finding the sex, counting, the tables). The batch grader takes no sex column, so its
// file is the same cases with the sex column left out. Reports the median wall time of each and
// their ratio.
//   study_bench PROGRAM WORK_FOLDER [CASES] [RUNS]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "bench/ChildProcess.h"
#include "core/ThresholdTable.h"

namespace {

constexpr double kTimeTarget = 1.5;

// Values in tenths across each measurement's row, a few of them outside it, as a collection
// measured in millimetres and grams has them; the sex in the words researchers write.
void WriteCollections(const std::string& study, const std::string& plain, long cases) {
    std::mt19937 random(1);
    std::ofstream withSex(study, std::ios::binary);
    std::ofstream without(plain, std::ios::binary);
    std::string header = "id";
    for (int i = 1; i <= vertebra::MeasurementCount; ++i)
        header += ";v" + std::to_string(i);
    // The batch grader would say of column names that it does not grade them: it gets none.
    withSex << header << ";пол\n";
    const char* sexes[] = {"м", "ж", "муж", "жен", "male", "female"};
    std::string line;
    for (long k = 1; k <= cases; ++k) {
        line = std::to_string(k);
        for (int i = 0; i < vertebra::MeasurementCount; ++i) {
            const auto& row = vertebra::ThresholdTable[i];
            const long span = static_cast<long>(row[7] * 10) + 60;
            const long tenths = static_cast<long>(random() % static_cast<unsigned long>(span)) + 1;
            line += ';' + std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
        }
        without << line << '\n';
        withSex << line << ';' << sexes[random() % 6] << '\n';
    }
    if (!withSex.flush() || !without.flush()) {
        std::fprintf(stderr, "the collections could not be written\n");
        std::exit(1);
    }
}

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
    const double t0 = medians.first.seconds, t1 = medians.second.seconds;
    std::printf("%ld cases of known sex, median of %d runs\n", cases, runs);
    std::printf("%-36s %9.0f ms %8ld KiB\n", "vertebra-grade --study", t0 * 1000,
                medians.first.peakKiB);
    std::printf("%-36s %9.0f ms %8ld KiB\n", "vertebra-grade (plain grading)", t1 * 1000,
                medians.second.peakKiB);
    std::printf("time ratio %.2f (target <= %.2f): %s\n", medians.timeRatio, kTimeTarget,
                medians.timeRatio <= kTimeTarget ? "met" : "MISSED");
    std::remove(study.c_str());
    std::remove(plain.c_str());
    return 0;
}
