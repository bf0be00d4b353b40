#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/MeasurementCatalogue.h"
#include "study/Statistics.h"
#include "study/Study.h"

namespace vertebra {

// One measurement over the pairs of a repeatability study in which both values got a grade:
// d = second - first.
struct MeasurementAgreement {
    long pairs = 0;
    long double sumDifference = 0;
    long double sumSquaredDifference = 0;
    long double sumValues = 0;  // of all 2 n values
    GradePairCounts grades{};   // [first's grade][second's grade]; the same grade on the diagonal
};

struct RepeatabilityCounts {
    std::string fatal;  // why there is no table; then nothing else holds
    std::array<MeasurementAgreement, MeasurementCount> measurements;
    long problems = 0;  // lines named on standard error: unreadable, unmatched, or ids twice
    long partlyGraded = 0;
};

// The same bones measured twice, in two study files read by ReadCaseFile (a sex column allowed
// and ignored), matched by id, blanks around it ignored; in two files without ids, the n-th case
// of one with the n-th of the other (column names and blank lines do not count, lines left out
// do). Named on `errors`, each after its file's name, and left out: lines that cannot be read or
// graded; a case in one file only ("first.csv: line 7: case "12" is not in second.csv"); a case
// whose id is on more than one line of either file. Fatal: either file's fatal error; a file in
// which some cases have ids and some not, or one with ids and one without; no case in both.
RepeatabilityCounts CountRepeatability(std::string_view firstText, std::string_view firstName,
                                       std::string_view secondText, std::string_view secondName,
                                       bool decimalComma, std::ostream& errors);

// measurement pairs "mean difference" TEM "rTEM %" "same grade" kappa, per measurement 1 to 16:
// the number of pairs, the mean of d, TEM = sqrt(sum d² / 2n), rTEM = 100 TEM / the mean of the
// 2n values, the share of pairs in the same grade, LinearWeightedKappa. A decimal that is not
// defined (no pair, a mean value of 0, kappa undefined) is empty.
TableRows MakeRepeatabilityTable(const RepeatabilityCounts& counts, bool decimalComma);

}  // namespace vertebra
