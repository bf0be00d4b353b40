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
    std::string key;  // what it is matched by: its id, or its place among the file's cases
    long long line;
    std::array<double, MeasurementCount> values;
    std::array<Grade, MeasurementCount> grades;
};

struct MeasuredFile {
    std::string name;
    std::vector<Measured> cases;
    std::unordered_map<std::string, std::size_t> byKey;
    std::vector<bool> twice;  // by case: its key is on more than one line
    bool byOrder = false;     // no case has an id: cases are matched by their order
};

std::string Trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1));
}

// Reads one file; returns its fatal error, or the empty text.
std::string ReadMeasured(std::string_view text, std::string_view name, bool decimalComma,
                         std::ostream& errors, MeasuredFile& file, RepeatabilityCounts& counts) {
    file.name = name;
    const CaseFileOptions options{decimalComma, false, std::string(name) + ": "};
    std::vector<std::string> ids;
    std::vector<long long> ordinals;
    const CaseFileSummary summary =
        ReadCaseFile(text, options, errors, [&](const GradedCase& graded) {
            file.cases.push_back({{}, graded.line, graded.values, graded.grades});
            ids.push_back(Trimmed(graded.id));
            ordinals.push_back(graded.ordinal);
        });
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
    file.twice.assign(file.cases.size(), false);
    for (std::size_t c = 0; c < file.cases.size(); ++c) {
        file.cases[c].key = file.byOrder ? std::to_string(ordinals[c]) : ids[c];
        const auto [at, added] = file.byKey.emplace(file.cases[c].key, c);
        if (!added) {
            file.twice[at->second] = true;
            file.twice[c] = true;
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
    for (std::size_t c = 0; c < file.cases.size(); ++c) {
        const Measured& m = file.cases[c];
        const auto partner = other.byKey.find(m.key);
        if (file.twice[c]) {
            errors << CaseName(file, m) << " is on more than one line of " << file.name
                   << "; left out\n";
        } else if (partner == other.byKey.end()) {
            errors << CaseName(file, m) << " is not in " << other.name << '\n';
        } else if (other.twice[partner->second]) {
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
    if (first.byOrder != second.byOrder) {
        const MeasuredFile& with = first.byOrder ? second : first;
        const MeasuredFile& without = first.byOrder ? first : second;
        counts.fatal = with.name + " has an id column and " + without.name +
                       " has none, so their cases cannot be matched";
        return counts;
    }
    NameUnpaired(first, second, errors, counts);
    NameUnpaired(second, first, errors, counts);

    long matched = 0;
    for (std::size_t c = 0; c < first.cases.size(); ++c) {
        if (first.twice[c]) continue;
        const auto partner = second.byKey.find(first.cases[c].key);
        if (partner == second.byKey.end() || second.twice[partner->second]) continue;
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
