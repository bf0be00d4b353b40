#pragma once

// Collections of cases for the benchmarks that run vertebra-grade over a file: the same cases
// with and without a column of sex, written as researchers keep them.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "core/ThresholdTable.h"

// Values in tenths across each measurement's row, a few of them outside it, as a collection
// measured in millimetres and grams has them; the sex in the words researchers write. An empty
// `study` writes the cases without sex alone.
inline void WriteCollections(const std::string& study, const std::string& plain, long cases) {
    std::mt19937 random(1);
    const bool withStudy = !study.empty();
    std::ofstream withSex;
    if (withStudy) withSex.open(study, std::ios::binary);
    std::ofstream without(plain, std::ios::binary);
    std::string header = "id";
    for (int i = 1; i <= vertebra::MeasurementCount; ++i)
        header += ";v" + std::to_string(i);
    // The batch grader would say of column names that it does not grade them: it gets none.
    if (withStudy) withSex << header << ";пол\n";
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
        const char* sex = sexes[random() % 6];
        if (withStudy) withSex << line << ';' << sex << '\n';
    }
    if ((withStudy && !withSex.flush()) || !without.flush()) {
        std::fprintf(stderr, "the collections could not be written\n");
        std::exit(1);
    }
}
