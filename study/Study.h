#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"
#include "study/CaseFile.h"

namespace vertebra {

// The cases of one known sex: how many, how each measurement was graded (by Grade, gdNone last)
// and how many cases have each difference (ДМ + ВМ) - (ДЖ + ВЖ) from -16 to 16, at index d + 16.
struct SexTallies {
    long cases = 0;
    std::array<std::array<long, GradeCount + 1>, MeasurementCount> grades{};
    std::array<long, 2 * MeasurementCount + 1> differences{};
};

struct StudyCounts {
    std::string fatal;  // why there is no study; then nothing else holds
    SexTallies male;
    SexTallies female;
    long leftOut = 0;  // lines named on standard error: unreadable, ungraded or without a known sex
    long partlyGraded = 0;
};

// Grades every case of a study file (ReadCaseFile with the sex required) and counts it under its
// known sex; a case without one is named on `errors` and left out. Fatal: whatever ReadCaseFile
// finds fatal, and no case left with a known sex.
StudyCounts CountStudy(std::string_view text, bool decimalComma, std::ostream& errors);

// A table as rows of cells, its header row first.
using TableRows = std::vector<std::vector<std::string>>;

// The study's three tables (decimals through FormatDecimal):
//   grades      measurement sex cases ДМ ВМ НП ДЖ ВЖ "no grade": per measurement 1 to 16 a row
//               "male" and a row "female"
//   errorRates  measurement sex cases, then for the other sex's certain grade, the other sex's
//               probable grade and НП each: count, share, low, high (the 95 % Wilson interval),
//               among the cases of that sex that got a grade for the measurement; empty
//               decimals when none did
//   differences difference male female: d from -16 to 16
struct StudyTables {
    TableRows grades;
    TableRows errorRates;
    TableRows differences;
};
StudyTables MakeStudyTables(const StudyCounts& counts, bool decimalComma);

// Tables tab-separated, LF line ends, one empty line between two tables.
void WriteTables(std::ostream& out, const std::vector<const TableRows*>& tables);

}  // namespace vertebra
