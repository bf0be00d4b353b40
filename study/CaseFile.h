#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"

namespace vertebra {

// One case of a study file, graded: measurement n's value and grade are element n - 1; a value
// that gets no grade has gdNone.
struct GradedCase {
    long line = 0;
    std::string id;            // the id field, or the line number when the file has none
    std::string_view sexText;  // the sex column's field as written; empty when there is none
    std::array<double, MeasurementCount> values{};
    std::array<Grade, MeasurementCount> grades{};
};

struct CaseFileOptions {
    bool decimalComma = false;  // measurement texts through WithDecimalPoint
    bool sexRequired = false;   // the first line must be column names with a sex column
    std::string prefix;         // put before each message on `errors` ("first.csv: ")
};

struct CaseFileSummary {
    std::string fatal;  // why the file cannot be read at all; then nothing else holds
    bool hasSexColumn = false;
    long failed = 0;        // lines named on `errors` and left out
    long partlyGraded = 0;  // measurement fields graded by a part of their text
};

// Reads a study file: the batch grader's format (see GradeBatch), decoded text, with one more
// column whose name in the first line is "sex" or "пол" (IsSexColumnName), wherever it stands.
//
// - The first line that is not blank is the column names when it has a sex column, or when it is
//   column names as the batch grader tells them (AreColumnNames); it is not a case.
// - With a sex column every line must have as many fields as the column names, 17 or 18: the sex
//   field is taken out and the rest read as a batch line (with 17, the first is the id).
// - Each case is graded as the window grades it (ParseMeasurementText, GradeOf) and given to
//   `onCase`; the text views stay valid only during the call.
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
