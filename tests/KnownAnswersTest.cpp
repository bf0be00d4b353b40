// The known answers shipped for the installation check, derived here once more from the published
// table without the program's grading code: bounds and values as exact decimals, the grade found
// by comparing decimals, the value written as the shortest decimal. Whatever the grading code
// does, the expected answers have to agree with this.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The published table: for each measurement the four cut points between its five grades.
constexpr std::array<std::array<std::string_view, 4>, 16> kCutPoints{{
    {"55.6", "62.4", "82.9", "91"},
    {"22.2", "23.7", "27.7", "29.1"},
    {"23.3", "24.8", "28.6", "30"},
    {"20.8", "22.2", "26", "27.5"},
    {"25.2", "27.7", "33.1", "35.2"},
    {"26.4", "28.7", "33.4", "35.3"},
    {"24.6", "27", "32.3", "34.2"},
    {"37.5", "40.4", "46.4", "49.1"},
    {"40.1", "43.2", "49.5", "52.1"},
    {"32.2", "35", "41.9", "44.6"},
    {"22", "25.1", "35.5", "38.2"},
    {"19.6", "23", "34.2", "37.1"},
    {"24.2", "27.9", "39", "42.3"},
    {"18.3", "20.7", "28.3", "30.4"},
    {"16.1", "18.1", "24", "25.9"},
    {"15", "20", "29", "33.1"},
}};
// From the lowest values up, and the order of the tallies' columns.
constexpr std::array<std::string_view, 5> kCodes{"ДЖ", "ВЖ", "НП", "ВМ", "ДМ"};
constexpr std::array<int, 5> kTallyColumns{4, 3, 2, 0, 1};  // ДМ ВМ НП ДЖ ВЖ

// digits * 10^-scale, the digits without leading zeros ("" for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number a text begins with, after blanks: a sign, digits with at most one point, an
// exponent; nothing else is in the cases. Characters from 128 up end it; no number reads as 0.
Decimal Read(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13)))
        ++i;
    Decimal d;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            d.digits += text[i];
            if (point) ++d.scale;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (d.digits.empty()) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negativeExponent = text[j++] == '-';
        int exponent = 0;
        for (; j < text.size() && IsDigit(text[j]); ++j)
            exponent = exponent * 10 + (text[j] - '0');
        d.scale -= negativeExponent ? -exponent : exponent;
    }
    d.digits.erase(0, std::min(d.digits.find_first_not_of('0'), d.digits.size()));
    while (d.scale > 0 && !d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        --d.scale;
    }
    if (d.digits.empty()) d.scale = 0;
    return d;
}

// Compares the sizes of two decimals' magnitudes: -1, 0 or 1.
int CompareMagnitudes(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a.scale, b.scale);
    std::string x = a.digits + std::string(std::size_t(scale - a.scale), '0');
    std::string y = b.digits + std::string(std::size_t(scale - b.scale), '0');
    if (a.digits.empty()) x.clear();
    if (b.digits.empty()) y.clear();
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The grade's index in kCodes, or -1: a value has a grade when 0 < x <= 1000, the first one
// whose upper bound it does not pass.
int GradeOf(int measurement, const Decimal& x) {
    if (x.negative || x.digits.empty()) return -1;
    for (int g = 0; g < 4; ++g) {
        if (CompareMagnitudes(x, Read(kCutPoints[measurement][g])) <= 0) return g;
    }
    return CompareMagnitudes(x, Read("1000")) <= 0 ? 4 : -1;
}

// The shortest decimal that writes the value: "55.6", "0.5", "-62", "0".
std::string Written(const Decimal& d) {
    if (d.digits.empty()) return d.negative ? "-0" : "0";
    std::string text = d.digits;
    if (d.scale < 0) {
        text += std::string(std::size_t(-d.scale), '0');
    } else if (d.scale > 0) {
        if (text.size() <= std::size_t(d.scale))
            text = std::string(std::size_t(d.scale) - text.size() + 1, '0') + text;
        text.insert(text.size() - std::size_t(d.scale), ".");
    }
    return (d.negative ? "-" : "") + text;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!line.empty() && line.back() == separator) parts.emplace_back();
    return parts;
}

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the batch tool has to print with --values for the cases, worked out independently.
std::string ComputedAnswers(const std::string& cases) {
    std::string out = "id";
    for (int n = 1; n <= 16; ++n)
        out += '\t' + std::to_string(n);
    for (int column : kTallyColumns)
        out += '\t' + std::string(kCodes[std::size_t(column)]);
    for (int n = 1; n <= 16; ++n)
        out += "\tv" + std::to_string(n);
    out += "\terror\n";

    std::istringstream lines(cases);
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 17) ADD_FAILURE() << "not a case of 17 fields: " << line;
        if (fields.size() != 17) continue;
        std::array<int, 5> tallies{};
        std::string codes;
        std::string values;
        for (int m = 0; m < 16; ++m) {
            const Decimal value = Read(fields[std::size_t(m) + 1]);
            const int grade = GradeOf(m, value);
            codes += '\t' + (grade < 0 ? std::string() : std::string(kCodes[std::size_t(grade)]));
            if (grade >= 0) ++tallies[std::size_t(grade)];
            values += '\t' + Written(value);
        }
        out += fields[0] + codes;
        for (int column : kTallyColumns)
            out += '\t' + std::to_string(tallies[std::size_t(column)]);
        out += values + "\t\n";
    }
    return out;
}

TEST(KnownAnswers, AgreeWithTheTableWorkedOutIndependently) {
    const std::string cases = ReadAll(VERTEBRA_KNOWN_ANSWERS);
    const std::string expected = ReadAll(VERTEBRA_EXPECTED_ANSWERS);
    ASSERT_FALSE(cases.empty());
    const std::string computed = ComputedAnswers(cases);
    if (computed != expected) {
        std::ofstream("known-answers.computed.tsv", std::ios::binary) << computed;
        const std::vector<std::string> want = Split(computed, '\n');
        const std::vector<std::string> have = Split(expected, '\n');
        for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
            const std::string w = i < want.size() ? want[i] : "(none)";
            const std::string h = i < have.size() ? have[i] : "(none)";
            if (w != h) {
                ADD_FAILURE() << "line " << i + 1 << " computed:\n"
                              << w << "\nexpected file:\n"
                              << h << "\n(all computed answers: known-answers.computed.tsv)";
                break;
            }
        }
    }
}

// What the cases reach: every bound of every measurement, at it and a tenth on either side.
TEST(KnownAnswers, ReachEveryBoundOfEveryMeasurement) {
    const std::string cases = ReadAll(VERTEBRA_KNOWN_ANSWERS);
    for (int m = 0; m < 16; ++m) {
        std::vector<std::string_view> bounds{"0"};
        bounds.insert(bounds.end(), kCutPoints[std::size_t(m)].begin(),
                      kCutPoints[std::size_t(m)].end());
        bounds.push_back("1000");
        for (std::string_view bound : bounds) {
            for (const char* where : {"below", "at", "above"}) {
                const std::string id =
                    "\nm" + std::to_string(m + 1) + '-' + where + '-' + std::string(bound) + '\t';
                EXPECT_NE(cases.find(id), std::string::npos) << id.substr(1);
            }
        }
    }
}

}  // namespace
