/*
 * Turns the text of a study file into graded cases, handed one at a time to a callback. The first
 * line that is not blank settles the layout: whether it is itself a case, where the sex column
 * stands and how many fields later lines need. One loop then takes each line through splitting,
 * field counts, sex and grading; a line that fails a step is reported, counted and passed over. A
 * fault of the layout ends the read before the loop, so the callback gets nothing from such a
 * file.
 */
#include "study/CaseFile.h"

#include <ostream>
#include <vector>

#include "batch/BatchGrader.h"
#include "core/AssessMeasurements.h"
#include "core/ParseMeasurementText.h"

namespace vertebra {

namespace {

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

}  // namespace

CaseFileSummary ReadCaseFile(std::string_view text, const CaseFileOptions& options,
                             std::ostream& errors,
                             const std::function<void(const GradedCase&)>& onCase) {
    CaseFileSummary summary;
    CaseLines lines(text);
    if (!lines.Next()) {
        summary.fatal = "it holds no line";
        return summary;
    }

    std::size_t sexColumn = kNoColumn;
    std::size_t fieldCount = 0;
    // The line already fetched counts as a case until the tests below find column names in it. One
    // that cannot be split has no names to find: it is fatal when a sex column is required, and
    // otherwise goes into the loop, which reports it as a failed line.
    bool firstIsCase = true;
    const SplitLine head = SplitFields(lines.Text());
    if (head.error.empty()) {
        for (std::size_t i = 0; i < head.fields.size(); ++i) {
            if (!IsSexColumnName(head.fields[i])) continue;
            if (sexColumn != kNoColumn) {
                summary.fatal =
                    "its first line names two sex columns: " + std::to_string(sexColumn + 1) +
                    " and " + std::to_string(i + 1);
                return summary;
            }
            sexColumn = i;
        }
    }
    if (sexColumn != kNoColumn) {
        fieldCount = head.fields.size();
        if (fieldCount != MeasurementCount + 1 && fieldCount != MeasurementCount + 2) {
            summary.fatal = "its column names have " + std::to_string(fieldCount) +
                            " fields; with the sex column there must be 17 (the measurements) "
                            "or 18 (an id first)";
            return summary;
        }
        firstIsCase = false;
    } else if (options.sexRequired) {
        summary.fatal =
            "its first line has no column named \"sex\" or \"пол\" (the column names "
            "must be the first line)";
        return summary;
    } else if (head.error.empty() && AreColumnNames(head.fields)) {
        firstIsCase = false;
    }

    GradedCase graded;
    std::array<std::string, MeasurementCount> texts;
    const auto fail = [&](long long line, const std::string& why) {
        errors << options.prefix << "line " << line << ": " << why << '\n';
        ++summary.failed;
    };
    long long ordinal = 0;
    // When the first line is a case, Next() is not called for the first round, because `lines`
    // still stands on it and the case would be lost.
    for (bool more = firstIsCase || lines.Next(); more; more = lines.Next()) {
        const long long number = lines.Number();
        // Counted before any test, so a failed line keeps its place: if the second case fails, the
        // third still has ordinal 3.
        ++ordinal;
        SplitLine split = SplitFields(lines.Text());
        if (!split.error.empty()) {
            fail(number, split.error);
            continue;
        }
        std::string sexField;
        if (sexColumn != kNoColumn) {
            if (split.fields.size() != fieldCount) {
                fail(number, "expected " + std::to_string(fieldCount) +
                                 " fields, as the column names have, found " +
                                 std::to_string(split.fields.size()));
                continue;
            }
            // Without the sex field the line has the batch layout, 18 fields becoming 17 and 17
            // becoming 16, so the indexes below need not know where the column stood.
            sexField = std::move(split.fields[sexColumn]);
            split.fields.erase(split.fields.begin() + static_cast<std::ptrdiff_t>(sexColumn));
        }
        const std::size_t n = split.fields.size();
        if (n != MeasurementCount && n != MeasurementCount + 1) {
            fail(number, "expected 16 or 17 fields, found " + std::to_string(n));
            continue;
        }
        // `graded` is reused for every line, so a callback must copy what it keeps. The sex stays
        // empty without `sexRequired`, even if the file has a sex column.
        graded.sex.reset();
        if (options.sexRequired) {
            graded.sex = ReadSex(sexField);
            if (!graded.sex) {
                fail(number, (WithoutBlanks(sexField).empty()
                                  ? std::string("no sex given")
                                  : "sex \"" + sexField + "\" is none of " + KnownSexWords()) +
                                 "; left out");
                continue;
            }
        }
        // Index of the first measurement: 17 fields give 1, with the id at 0; 16 give 0 and no id.
        const std::size_t first = n - MeasurementCount;
        summary.partlyGraded += MeasurementTextsOf(
            split.fields, first, number, options.decimalComma, errors, options.prefix, texts);
        try {
            // A throw part of the way leaves the arrays half new, but the line is then dropped and
            // the next one overwrites them.
            for (int i = 0; i < MeasurementCount; ++i) {
                graded.values[i] = ParseMeasurementText(texts[i]);
                graded.grades[i] = GradeOf(i + 1, graded.values[i]);
            }
        } catch (const FloatingPointError& e) {
            fail(number, e.what());
            continue;
        }
        graded.line = number;
        graded.ordinal = ordinal;
        graded.id = first == 1 ? std::move(split.fields[0]) : std::to_string(number);
        ++(first == 1 ? summary.withId : summary.withoutId);
        onCase(graded);
    }
    return summary;
}

}  // namespace vertebra
