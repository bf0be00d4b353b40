#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"
#include "study/KnownSex.h"

namespace vertebra {

// One case of a study file, graded: measurement n's value and grade are element n - 1; a value
// that gets no grade has gdNone.
struct GradedCase {
    long long line = 0;
    long long ordinal = 0;   // which case of the file it is, from 1, its lines left out counted too
    std::string id;          // the id field, or the line number when the line has none
    std::optional<Sex> sex;  // with `sexRequired`, always the known sex
    std::array<double, MeasurementCount> values{};
    std::array<Grade, MeasurementCount> grades{};
};

struct CaseFileOptions {
    bool decimalComma = false;  // measurement texts through WithDecimalPoint
    bool sexRequired = false;   // a sex column in the first line, a known sex in every case
    std::string prefix;         // put before each message on `errors` ("first.csv: ")
};

struct CaseFileSummary {
    std::string fatal;      // why the file cannot be read at all; then nothing else holds
    long failed = 0;        // lines named on `errors` and left out
    long partlyGraded = 0;  // measurement fields graded by a part of their text
    long withId = 0;        // cases given to `onCase` with an id field
    long withoutId = 0;     // and without
};

// Reads a study file: the batch grader's format (see GradeBatch), decoded text, with one more
// column whose name in the first line is "sex" or "пол" (IsSexColumnName), wherever it stands.
//
// - The first line that is not blank is the column names when it has a sex column, or when it is
//   column names as the batch grader tells them (AreColumnNames); it is not a case.
// - With a sex column every line must have as many fields as the column names, 17 or 18: the sex
//   field is taken out and the rest read as a batch line (with 17, the first is the id).
// - With `sexRequired`, a case whose sex field is empty or none of the words ReadSex knows is
//   named "line N: no sex given; left out" or "line N: sex "X" is none of м, ж, ...; left out",
//   before anything else is said of it.
// - Each case is graded as the window grades it (ParseMeasurementText, GradeOf) and given to
//   `onCase`.
// - A line that cannot be split, has the wrong number of fields or a value no bound can be
//   compared with (a NaN) is named on `errors` as "line N: why", counted in `failed` and left
//   out; fields graded by a part of their text are named as the batch grader names them.
// - Fatal, with nothing given to `onCase`: no line at all; two sex columns; `sexRequired` and
//   no sex column in the first line; column names of other than 17 or 18 fields with a sex
//   column.
// It never reads a locale and throws only what `onCase`, the streams or the allocator throw.
CaseFileSummary ReadCaseFile(std::string_view text, const CaseFileOptions& options,
                             std::ostream& errors,
                             const std::function<void(const GradedCase&)>& onCase);

}  // namespace vertebra
