#include "study/Repeatability.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "study/CaseFile.h"

namespace vertebra {

namespace {

struct Measured {
    std::string id;
    long line;
    std::array<double, MeasurementCount> values;
    std::array<Grade, MeasurementCount> grades;
};

struct MeasuredFile {
    std::string name;
    std::vector<Measured> cases;
    std::unordered_map<std::string, std::size_t> byId;
    std::vector<bool> twice;  // by case: its id is on more than one line
};

// Reads one file; returns its fatal error, or the empty text.
std::string ReadMeasured(std::string_view text, std::string_view name, bool decimalComma,
                         std::ostream& errors, MeasuredFile& file, RepeatabilityCounts& counts) {
    file.name = name;
    const CaseFileOptions options{decimalComma, false, std::string(name) + ": "};
    const CaseFileSummary summary =
        ReadCaseFile(text, options, errors, [&](const GradedCase& graded) {
            file.cases.push_back({graded.id, graded.line, graded.values, graded.grades});
            file.twice.push_back(false);
            const auto [at, added] = file.byId.emplace(graded.id, file.cases.size() - 1);
            if (!added) {
                file.twice[at->second] = true;
                file.twice.back() = true;
            }
        });
    counts.problems += summary.failed;
    counts.partlyGraded += summary.partlyGraded;
    return summary.fatal.empty() ? std::string{} : std::string(name) + ": " + summary.fatal;
}

// Names every case of `file` that has no partner in `other`, and every id given twice.
void NameUnpaired(const MeasuredFile& file, const MeasuredFile& other, std::ostream& errors,
                  RepeatabilityCounts& counts) {
    for (std::size_t c = 0; c < file.cases.size(); ++c) {
        const Measured& m = file.cases[c];
        const std::string where =
            file.name + ": line " + std::to_string(m.line) + ": case \"" + m.id + "\" ";
        if (file.twice[c]) {
            errors << where << "is on more than one line of " << file.name << "; left out\n";
            ++counts.problems;
        } else if (!other.byId.contains(m.id)) {
            errors << where << "is not in " << other.name << '\n';
            ++counts.problems;
        }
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
    NameUnpaired(first, second, errors, counts);
    NameUnpaired(second, first, errors, counts);

    long matched = 0;
    for (std::size_t c = 0; c < first.cases.size(); ++c) {
        if (first.twice[c]) continue;
        const auto partner = second.byId.find(first.cases[c].id);
        if (partner == second.byId.end() || second.twice[partner->second]) continue;
        ++matched;
        const Measured& a = first.cases[c];
        const Measured& b = second.cases[partner->second];
        for (int i = 0; i < MeasurementCount; ++i) {
            if (a.grades[i] == gdNone || b.grades[i] == gdNone) continue;
            MeasurementAgreement& m = counts.measurements[i];
            const long double d = static_cast<long double>(b.values[i]) - a.values[i];
            ++m.pairs;
            m.sumDifference += d;
            m.sumSquaredDifference += d * d;
            m.sumValues += static_cast<long double>(a.values[i]) + b.values[i];
            if (a.grades[i] == b.grades[i]) ++m.sameGrade;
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
        std::optional<double> mean, tem, relative, same;
        if (m.pairs > 0) {
            const long double n = m.pairs;
            mean = static_cast<double>(m.sumDifference / n);
            const long double temValue = std::sqrt(m.sumSquaredDifference / (2 * n));
            tem = static_cast<double>(temValue);
            const long double meanValue = m.sumValues / (2 * n);
            if (meanValue != 0) relative = static_cast<double>(100 * temValue / meanValue);
            same = static_cast<double>(m.sameGrade) / static_cast<double>(m.pairs);
        }
        rows.push_back({std::to_string(i + 1), std::to_string(m.pairs), FormatDecimal(mean, comma),
                        FormatDecimal(tem, comma), FormatDecimal(relative, comma),
                        FormatDecimal(same, comma),
                        FormatDecimal(LinearWeightedKappa(m.grades), comma)});
    }
    return rows;
}

}  // namespace vertebra
