/*
 * Counts the graded cases of a collection by known sex and lays the counts out as tables of text.
 * CountStudy has ReadCaseFile hand it one case at a time and adds each to the tallies of its sex;
 * MakeStudyTables only reads those tallies, so the caller must look at the fatal text in between.
 * WriteTables then joins finished cells and knows nothing of their meaning. Nothing is kept
 * between calls.
 */
#include "study/Study.h"

#include <optional>
#include <ostream>

#include "study/KnownSex.h"
#include "study/Statistics.h"

namespace vertebra {

namespace {

const char* SexName(Sex sex) {
    return sex == Sex::Male ? "male" : "female";
}

// The grades that count against a sex: the other's certain and probable grades, and НП.
struct Errors {
    Grade certain;
    Grade probable;
};
Errors ErrorsOf(Sex sex) {
    return sex == Sex::Male ? Errors{gdCertainlyFemale, gdProbablyFemale}
                            : Errors{gdCertainlyMale, gdProbablyMale};
}

void AddShare(std::vector<std::string>& row, long k, long n, bool comma) {
    row.push_back(std::to_string(k));
    const std::optional<Proportion> p = WilsonInterval(k, n);
    // With n = 0 the count is still written and the three decimals are empty cells, so the row
    // stays as wide as its header.
    for (double Proportion::*part : {&Proportion::share, &Proportion::low, &Proportion::high})
        row.push_back(p ? FormatDecimal((*p).*part, comma) : std::string{});
}

}  // namespace

StudyCounts CountStudy(std::string_view text, bool decimalComma, std::ostream& errors) {
    StudyCounts counts;
    // The true asks for a known sex in each case, which is what lets the callback dereference
    // graded.sex without a test.
    const CaseFileOptions options{decimalComma, true, {}};
    const CaseFileSummary summary =
        ReadCaseFile(text, options, errors, [&](const GradedCase& graded) {
            SexTallies& tallies = *graded.sex == Sex::Male ? counts.male : counts.female;
            ++tallies.cases;
            int difference = 0;
            for (int i = 0; i < MeasurementCount; ++i) {
                const Grade g = graded.grades[i];
                // gdNone has a slot of its own, so the slots of one measurement add up to the
                // number of cases.
                ++tallies.grades[i][g];
                if (g == gdCertainlyMale || g == gdProbablyMale) ++difference;
                if (g == gdCertainlyFemale || g == gdProbablyFemale) --difference;
            }
            // The difference lies between -16 and 16, which the shift turns into an index from 0
            // to 32: ten male grades, four female and two that are neither give 6, index 22.
            ++tallies.differences[difference + MeasurementCount];
        });
    counts.leftOut += summary.failed;
    counts.partlyGraded = summary.partlyGraded;
    // The reader's reason goes first: a file that could not be read also leaves no cases, and the
    // second message would hide why.
    if (!summary.fatal.empty()) {
        counts.fatal = summary.fatal;
    } else if (counts.male.cases + counts.female.cases == 0) {
        counts.fatal = "no case with a known sex is left to count";
    }
    return counts;
}

StudyTables MakeStudyTables(const StudyCounts& counts, bool comma) {
    StudyTables tables;
    std::vector<std::string> header{"measurement", "sex", "cases"};
    for (Grade g : TallyOrder)
        header.emplace_back(GradeCode(g));
    header.emplace_back("no grade");
    tables.grades.push_back(header);
    tables.errorRates.push_back({"measurement", "sex", "cases", "other certain", "share", "low",
                                 "high", "other probable", "share", "low", "high", "undetermined",
                                 "share", "low", "high"});
    for (int i = 0; i < MeasurementCount; ++i) {
        for (Sex sex : {Sex::Male, Sex::Female}) {
            const SexTallies& t = sex == Sex::Male ? counts.male : counts.female;
            const auto& grades = t.grades[i];
            std::vector<std::string> row{std::to_string(i + 1), SexName(sex),
                                         std::to_string(t.cases)};
            for (Grade g : TallyOrder)
                row.push_back(std::to_string(grades[g]));
            row.push_back(std::to_string(grades[gdNone]));
            tables.grades.push_back(std::move(row));

            // Values without a grade leave the denominator: of 50 cases with 3 ungraded, the
            // shares are taken out of 47.
            const long graded = t.cases - grades[gdNone];
            const Errors errors = ErrorsOf(sex);
            std::vector<std::string> rates{std::to_string(i + 1), SexName(sex),
                                           std::to_string(graded)};
            // Each call adds four cells, in the order of the header above: certain, probable,
            // undetermined.
            AddShare(rates, grades[errors.certain], graded, comma);
            AddShare(rates, grades[errors.probable], graded, comma);
            AddShare(rates, grades[gdUndetermined], graded, comma);
            tables.errorRates.push_back(std::move(rates));
        }
    }
    tables.differences.push_back({"difference", "male", "female"});
    for (int d = -MeasurementCount; d <= MeasurementCount; ++d) {
        tables.differences.push_back(
            {std::to_string(d), std::to_string(counts.male.differences[d + MeasurementCount]),
             std::to_string(counts.female.differences[d + MeasurementCount])});
    }
    return tables;
}

void WriteTables(std::ostream& out, const std::vector<const TableRows*>& tables) {
    // The whole text is built first and goes to the stream in one write.
    std::string text;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (t > 0) text += '\n';
        for (const std::vector<std::string>& row : *tables[t]) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c > 0) text += '\t';
                text += row[c];
            }
            text += '\n';
        }
    }
    out << text;
}

}  // namespace vertebra
