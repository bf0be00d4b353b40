/*
 * Compares two measurings of the same cases and sums up, for each measurement, how far values and
 * grades agree. Each file is read into a list of cases with an index by key, the key being the id
 * or, in a file without ids, the case's place. Cases without exactly one partner are named on the
 * error stream, and the rest are paired and added to running sums and a table of grade against
 * grade. The table maker works from those sums alone, so it needs no case data.
 */
#include "study/Repeatability.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "batch/BatchGrader.h"
#include "study/CaseFile.h"

namespace vertebra {

namespace {

struct Measured {
    std::string key;  // what it is matched by: its id, or its place among the file's cases
    long long line;
    std::array<double, MeasurementCount> values;
    std::array<Grade, MeasurementCount> grades;
    bool twice = false;  // its key is on more than one line
};

struct MeasuredFile {
    std::string name;
    std::vector<Measured> cases;
    // Index in `cases` of the first case with each key; later ones with the same key are not
    // entered, only marked `twice`.
    std::unordered_map<std::string, std::size_t> byKey;
    bool byOrder = false;  // no case has an id: cases are matched by their order
};

// Reads one file; returns its fatal error, or the empty text.
std::string ReadMeasured(std::string_view text, std::string_view name, bool decimalComma,
                         std::ostream& errors, MeasuredFile& file, RepeatabilityCounts& counts) {
    file.name = name;
    const CaseFileOptions options{decimalComma, false, std::string(name) + ": "};
    // Runs parallel to `file.cases`. The ordinals are kept aside because whether they serve as
    // keys is known only once the whole file is read.
    std::vector<long long> ordinals;
    const CaseFileSummary summary =
        ReadCaseFile(text, options, errors, [&](const GradedCase& graded) {
            file.cases.push_back(
                {std::string(WithoutBlanks(graded.id)), graded.line, graded.values, graded.grades});
            ordinals.push_back(graded.ordinal);
        });
    // Added before the fatal tests, so the counts include this file's failed lines even when it is
    // then refused.
    counts.problems += summary.failed;
    counts.partlyGraded += summary.partlyGraded;
    if (!summary.fatal.empty()) return std::string(name) + ": " + summary.fatal;
    if (summary.withId > 0 && summary.withoutId > 0) {
        return std::string(name) + ": some of its cases have an id and some do not, so they " +
               "cannot be matched";
    }
    // Without ids, the n-th case is matched with the n-th: line numbers would move with a line
    // of column names or a blank line in one file only.
    file.byOrder = summary.withId == 0;
    for (std::size_t c = 0; c < file.cases.size(); ++c) {
        Measured& m = file.cases[c];
        if (file.byOrder) m.key = std::to_string(ordinals[c]);
        // emplace keeps the entry already there, so `at` leads back to the first case with this
        // key and both get marked. With an id on three lines, the third marks the first again and
        // itself, and none of the three is paired.
        const auto [at, added] = file.byKey.emplace(m.key, c);
        if (!added) {
            file.cases[at->second].twice = true;
            m.twice = true;
        }
    }
    return {};
}

std::string CaseName(const MeasuredFile& file, const Measured& m) {
    return file.name + ": line " + std::to_string(m.line) + ": " +
           (file.byOrder ? "case " + m.key + " (by order)" : "case \"" + m.key + "\"");
}

// Names every case of `file` that has no one partner in `other`, and every id given twice.
void NameUnpaired(const MeasuredFile& file, const MeasuredFile& other, std::ostream& errors,
                  RepeatabilityCounts& counts) {
    for (const Measured& m : file.cases) {
        const auto partner = other.byKey.find(m.key);
        // The case's own repetition is tested first, so each line gets one message. With id A
        // twice in the first file and once in the second, the first call names two lines and the
        // second call one, adding 3 to `problems`.
        if (m.twice) {
            errors << CaseName(file, m) << " is on more than one line of " << file.name
                   << "; left out\n";
        } else if (partner == other.byKey.end()) {
            errors << CaseName(file, m) << " is not in " << other.name << '\n';
        } else if (other.cases[partner->second].twice) {
            errors << CaseName(file, m) << " is on more than one line of " << other.name
                   << "; left out\n";
        } else {
            continue;
        }
        ++counts.problems;
    }
}

}  // namespace

RepeatabilityCounts CountRepeatability(std::string_view firstText, std::string_view firstName,
                                       std::string_view secondText, std::string_view secondName,
                                       bool decimalComma, std::ostream& errors) {
    RepeatabilityCounts counts;
    MeasuredFile first;
    MeasuredFile second;
    counts.fatal = ReadMeasured(firstText, firstName, decimalComma, errors, first, counts);
    if (!counts.fatal.empty()) return counts;
    counts.fatal = ReadMeasured(secondText, secondName, decimalComma, errors, second, counts);
    if (!counts.fatal.empty()) return counts;
    // An id and a place in the order are both plain text, so without this test id "3" in one file
    // would be paired with the third case of the other.
    if (first.byOrder != second.byOrder) {
        const MeasuredFile& with = first.byOrder ? second : first;
        const MeasuredFile& without = first.byOrder ? first : second;
        counts.fatal = with.name + " has an id column and " + without.name +
                       " has none, so their cases cannot be matched";
        return counts;
    }
    // Each call walks only its first argument's cases, so both directions are needed to name what
    // is missing from either file.
    NameUnpaired(first, second, errors, counts);
    NameUnpaired(second, first, errors, counts);

    long matched = 0;
    // Skips in silence the cases NameUnpaired has already named; its conditions and these must
    // stay the same, or a case would be dropped without a message.
    for (const Measured& a : first.cases) {
        if (a.twice) continue;
        const auto partner = second.byKey.find(a.key);
        if (partner == second.byKey.end()) continue;
        const Measured& b = second.cases[partner->second];
        if (b.twice) continue;
        ++matched;
        for (int i = 0; i < MeasurementCount; ++i) {
            // Left out for this measurement only, so `pairs` can differ between measurements and
            // be 0 for one although cases matched.
            if (a.grades[i] == gdNone || b.grades[i] == gdNone) continue;
            MeasurementAgreement& m = counts.measurements[i];
            // Second minus first: a positive mean difference says the second file's values are
            // larger. Swapping the files flips that sign and transposes the grade table, whose row
            // is the first file's grade.
            const long double d = static_cast<long double>(b.values[i]) - a.values[i];
            ++m.pairs;
            m.sumDifference += d;
            m.sumSquaredDifference += d * d;
            m.sumValues += static_cast<long double>(a.values[i]) + b.values[i];
            ++m.grades[a.grades[i]][b.grades[i]];
        }
    }
    if (matched == 0) {
        counts.fatal =
            "no case is in both " + std::string(firstName) + " and " + std::string(secondName);
    }
    return counts;
}

TableRows MakeRepeatabilityTable(const RepeatabilityCounts& counts, bool comma) {
    TableRows rows{
        {"measurement", "pairs", "mean difference", "TEM", "rTEM %", "same grade", "kappa"}};
    for (int i = 0; i < MeasurementCount; ++i) {
        const MeasurementAgreement& m = counts.measurements[i];
        // Left empty when there is no pair, which also keeps the divisions below from dividing by
        // zero; the measurement still gets its row.
        std::optional<double> mean, tem, relative, same;
        if (m.pairs > 0) {
            const long double n = m.pairs;
            mean = static_cast<double>(m.sumDifference / n);
            // Each pair holds two values, hence 2n here and in the mean. The pairs (10, 12) and
            // (20, 18) have differences 2 and -2: the mean difference is 0, TEM is sqrt(8 / 4) =
            // 1.41, the mean value 60 / 4 = 15 and rTEM 9.43 %.
            const long double temValue = std::sqrt(m.sumSquaredDifference / (2 * n));
            tem = static_cast<double>(temValue);
            const long double meanValue = m.sumValues / (2 * n);
            if (meanValue != 0) relative = static_cast<double>(100 * temValue / meanValue);
            // Equal grades lie on the table's diagonal. The result is a share from 0 to 1, not a
            // percentage like rTEM.
            long sameGrade = 0;
            for (std::size_t g = 0; g < GradeCount; ++g)
                sameGrade += m.grades[g][g];
            same = static_cast<double>(sameGrade) / static_cast<double>(m.pairs);
        }
        rows.push_back({std::to_string(i + 1), std::to_string(m.pairs), FormatDecimal(mean, comma),
                        FormatDecimal(tem, comma), FormatDecimal(relative, comma),
                        FormatDecimal(same, comma),
                        FormatDecimal(LinearWeightedKappa(m.grades), comma)});
    }
    return rows;
}

}  // namespace vertebra
