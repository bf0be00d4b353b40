// The method study and the repeatability study, against counts and statistics worked out here
// from the table of bounds with formulas of their own, on synthetic collections of known sex.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/ThresholdTable.h"
#include "study/KnownSex.h"
#include "study/Repeatability.h"
#include "study/Statistics.h"
#include "study/Study.h"

namespace {

using vertebra::MeasurementCount;
using vertebra::Sex;

constexpr int kNone = 5;  // the test's own index for "no grade"; grades 0 to 4 run ДЖ to ДМ

// The grade of a value from the table's rows, lo < x <= hi, without the grading code.
int ExpectedGrade(int measurement, double x) {
    // The bounds stand in pairs, so grade g runs from row[2 * g] to row[2 * g + 1]. A value equal
    // to a cut point goes to the grade below it, and one that no pair covers gets kNone.
    const auto& row = vertebra::ThresholdTable[measurement];
    for (int g = 0; g < 5; ++g) {
        if (row[2 * g] < x && x <= row[2 * g + 1]) return g;
    }
    return kNone;
}

// The tables as written, split back into rows of cells.
std::vector<std::vector<std::vector<std::string>>> SplitTables(const std::string& text) {
    // Starts with one open table, and each empty line opens the next. An empty line too many would
    // add an empty table, which the callers' size checks would catch.
    std::vector<std::vector<std::vector<std::string>>> tables(1);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            tables.emplace_back();
            continue;
        }
        std::vector<std::string> cells;
        std::size_t start = 0;
        while (true) {
            // At the last cell `tab` is npos, and npos - start is still longer than what remains,
            // so substr takes the rest. A tab at the end of a line gives a last empty cell, which
            // matters because an undefined share is written as one.
            const std::size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        tables.back().push_back(cells);
    }
    return tables;
}

// A decimal cell: four places and the mark asked for, within half a unit of the last place of
// the value worked out here.
void ExpectDecimal(const std::string& cell, double expected, bool comma, const std::string& where) {
    // -?[0-9]+ then the mark and four digits.
    const std::size_t mark = cell.find(comma ? ',' : '.');
    const std::size_t digits = cell.starts_with('-') ? 1 : 0;
    // True for a range that is not empty and holds digits alone: the first other character must
    // lie at `to` or later, and npos, when there is none, is larger than any position.
    const auto allDigits = [&](std::size_t from, std::size_t to) {
        return to > from && cell.find_first_not_of("0123456789", from) >= to;
    };
    // The first condition guards the rest, as `mark` may be npos for an empty cell. mark + 5 is
    // the mark itself and four places. On failure this leaves just the helper, and the calling
    // test goes on with its next cell.
    ASSERT_TRUE(mark != std::string::npos && allDigits(digits, mark) && cell.size() == mark + 5 &&
                allDigits(mark + 1, cell.size()))
        << where << ": \"" << cell << '"';
    std::string text = cell;
    // std::stod takes a full stop in the default C locale; at a comma it would stop and lose the
    // places.
    if (comma) text[text.find(',')] = '.';
    // The extra 1e-9 is for values lying almost on a half unit, where the binary fraction can fall
    // a hair beyond it.
    EXPECT_NEAR(std::stod(text), expected, 0.5e-4 + 1e-9) << where;
}

// The two ends of an interval for a share, both between 0 and 1.
struct Wilson {
    double low, high;
};

// Newcombe's closed form of the Wilson score interval, in long double.
Wilson ExpectedWilson(long k, long n) {
    // This z is the 97.5 % point of the normal distribution, which makes the interval a 95 % one.
    // With k = 0 the root is z * z, and the low end comes out as 0. n must not be 0, as p divides
    // by it.
    const long double z = 1.959963984540054L;
    const long double p = static_cast<long double>(k) / n;
    const long double root = z * std::sqrt(z * z + 4 * n * p * (1 - p));
    const long double denominator = 2 * (n + z * z);
    return {static_cast<double>((2 * n * p + z * z - root) / denominator),
            static_cast<double>((2 * n * p + z * z + root) / denominator)};
}

// A collection of known sex with every kind of value: inside each grade, on every cut point,
// empty, 0, past the upper end; sex written every way; and lines that must be left out.
struct Collection {
    std::string text;
    // Expected, by sex (0 male, 1 female), measurement, grade or kNone.
    std::array<long, 2> cases{};
    // Six places for each measurement: the five grades and, at index kNone, the cases without one.
    std::array<std::array<std::array<long, 6>, MeasurementCount>, 2> grades{};
    // The difference of a case runs from -16 to 16, one step for each measurement at most, and is
    // stored 16 higher.
    std::array<std::array<long, 33>, 2> differences{};
    std::vector<std::string> leftOut;  // the messages, in order
};

// Writes the text of a collection and, beside it, what the study must count and say about it.
// `comma` sets the decimal mark and `size` the number of cases, those to be left out included.
Collection MakeCollection(bool comma, int size) {
    Collection c;
    std::mt19937 random(20261213);
    // A plain remainder instead of a standard distribution, whose results may differ between
    // libraries: with the fixed seed the collection is the same everywhere.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* male[] = {"м", "М", " male ", "MALE", "муж", "Мужской", "m"};
    const char* female[] = {"ж", "Ж", "f", "F", "жен", "ЖЕНСКИЙ", "female "};
    // The sex column stands sixth, between the measurements, after an id.
    const int sexAt = 6;
    std::string header = "№";
    for (int i = 1; i <= MeasurementCount; ++i) {
        // The header and the case lines both put the sex just before measurement 6. Were one moved
        // without the other, the values would no longer stand under their own column names.
        if (i == sexAt) header += ";Пол";
        header += ";размер " + std::to_string(i);
    }
    c.text = header + "\r\n";
    long line = 1;
    for (int k = 0; k < size; ++k) {
        ++line;
        const int sex = pick(2);
        std::vector<std::string> fields;
        int difference = 0;
        std::array<int, MeasurementCount> grades{};
        for (int i = 0; i < MeasurementCount; ++i) {
            const auto& row = vertebra::ThresholdTable[i];
            long tenths;
            std::string text;
            // Of 40 equally likely draws one leaves the field empty, one gives 1000.1, six give a
            // cut point and the other 32 a value from the ordinary range.
            const int kind = pick(40);
            if (kind == 0) {
                text = "";
                // An empty field is graded below as 0, for which the same result is expected: no
                // grade.
                tenths = 0;
            } else if (kind == 1) {
                tenths = 10001;  // past the upper end
            } else if (kind < 8) {
                // The odd indices 1, 3, 5 and 7 are the upper bounds of grades 0 to 3, the places
                // where a wrong < or <= would show.
                tenths = std::lround(row[1 + 2 * pick(4)] * 10);  // a cut point
            } else {
                // From 0.1 to 8 units past the upper bound of grade 3, so that the highest grade
                // gets its share of the values.
                tenths = pick(static_cast<int>(std::lround(row[7] * 10)) + 80) + 1;
            }
            if (kind != 0) {
                text =
                    std::to_string(tenths / 10) + (comma ? "," : ".") + std::to_string(tenths % 10);
            }
            // The whole number of tenths is the one source of both the text and this value.
            // Dividing it by 10 gives the double nearest to the decimal, the same one that correct
            // reading of the text gives, so a cut point falls on the same side in both.
            const int g = ExpectedGrade(i, static_cast<double>(tenths) / 10);
            grades[i] = g;
            // Grades 3 and 4 count one towards male, 0 and 1 one towards female; grade 2 and no
            // grade leave the difference as it is.
            difference += (g == 3 || g == 4) ? 1 : (g == 0 || g == 1) ? -1 : 0;
            fields.push_back(text);
        }
        std::string sexText = sex == 0 ? male[pick(7)] : female[pick(7)];
        // Cases 5, 42, 79 and so on get one of four troubles, and each of them makes the study
        // leave the line out.
        const int trouble = k % 37 == 5 ? 1 + pick(4) : 0;
        if (trouble == 1) sexText = "";
        if (trouble == 2) sexText = "мужчина";
        // Takes away the last measurement, so the line has 17 fields against the 18 column names.
        if (trouble == 3) fields.pop_back();
        // Spoils measurement 4 with a text that stands for no number; the whole case is then left
        // out, not just this value.
        if (trouble == 4) fields[3] = "+NAN";
        std::string out = "\"K-" + std::to_string(k) + "\"";
        for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
            if (i + 1 == sexAt) out += ";" + sexText;
            out += ";" + fields[i];
        }
        // Both kinds of line end take turns, so a carriage return left on the last value would
        // show.
        c.text += out + (k % 2 ? "\n" : "\r\n");
        if (k % 50 == 10) {
            c.text += " \t\n";  // a blank line: counted, not read
            ++line;
        }
        // `line` has already moved past a blank line added just above, so one is taken off to name
        // the case's own line. With 1500 cases, number 560 is both in trouble and followed by a
        // blank line.
        const std::string at = "line " + std::to_string(line - (k % 50 == 10 ? 1 : 0)) + ": ";
        if (trouble == 1) {
            c.leftOut.push_back(at + "no sex given; left out");
        } else if (trouble == 2) {
            c.leftOut.push_back(at +
                                "sex \"мужчина\" is none of м, ж, m, f, муж, жен, мужской, "
                                "женский, male, female; left out");
        } else if (trouble == 3) {
            c.leftOut.push_back(at + "expected 18 fields, as the column names have, found 17");
        } else if (trouble == 4) {
            c.leftOut.push_back(at + "Invalid floating point operation");
        } else {
            // Only a case without trouble reaches the expected counts; a line left out adds to
            // none of them, though its grades were worked out above.
            ++c.cases[sex];
            for (int i = 0; i < MeasurementCount; ++i)
                ++c.grades[sex][i][grades[i]];
            ++c.differences[sex][difference + 16];
        }
    }
    return c;
}

class CollectionStudy : public ::testing::TestWithParam<bool> {};

// Runs the whole way from text to written tables and compares cell by cell, once for each decimal
// mark. The expected figures come from the collection's own tallies and from ExpectedWilson, not
// from the code under test.
TEST_P(CollectionStudy, EveryCountShareAndIntervalAsWorkedOutHere) {
    const bool comma = GetParam();
    const Collection c = MakeCollection(comma, 1500);
    std::ostringstream errors;
    const vertebra::StudyCounts counts = vertebra::CountStudy(c.text, comma, errors);
    ASSERT_EQ(counts.fatal, "");
    std::ostringstream out;
    const vertebra::StudyTables made = vertebra::MakeStudyTables(counts, comma);
    vertebra::WriteTables(out, {&made.grades, &made.errorRates, &made.differences});

    // What is left out is named, line by line, and nothing else is said (no field is graded by
    // a part of its text here).
    std::string expectedErrors;
    for (const std::string& message : c.leftOut)
        expectedErrors += message + '\n';
    // One comparison of the whole stream checks the wording, the order of the lines and that no
    // other message slipped in.
    EXPECT_EQ(errors.str(), expectedErrors);
    EXPECT_EQ(counts.leftOut, static_cast<long>(c.leftOut.size()));
    // Keeps the check above from passing on an empty list: 1500 cases hold 41 with trouble, from
    // number 5 to number 1485.
    EXPECT_GT(c.leftOut.size(), 30u);

    const auto tables = SplitTables(out.str());
    ASSERT_EQ(tables.size(), 3u);
    const std::vector<std::string> gradesHeader{"measurement", "sex", "cases", "ДМ",      "ВМ",
                                                "НП",          "ДЖ",  "ВЖ",    "no grade"};
    const std::vector<std::string> ratesHeader{
        "measurement", "sex", "cases", "other certain", "share", "low", "high", "other probable",
        "share",       "low", "high",  "undetermined",  "share", "low", "high"};
    // A header and 16 measurements by 2 sexes make 33 rows; the differences have a header and 33
    // values, from -16 to 16. These are assertions because the indexing below relies on them.
    ASSERT_EQ(tables[0].size(), 33u);
    ASSERT_EQ(tables[1].size(), 33u);
    ASSERT_EQ(tables[2].size(), 34u);
    EXPECT_EQ(tables[0][0], gradesHeader);
    EXPECT_EQ(tables[1][0], ratesHeader);
    EXPECT_EQ(tables[2][0], (std::vector<std::string>{"difference", "male", "female"}));

    // The table's columns do not follow the grade numbers: the male grades come first, then the
    // undetermined one, then the female ones. This list gives the grade number for each column.
    const int tallyOrder[] = {4, 3, 2, 0, 1};  // ДМ ВМ НП ДЖ ВЖ
    for (int i = 0; i < MeasurementCount; ++i) {
        for (int sex = 0; sex < 2; ++sex) {
            const std::string where =
                "measurement " + std::to_string(i + 1) + ", sex " + std::to_string(sex);
            const auto& g = c.grades[sex][i];
            // Each measurement has a male row and then a female one after the header: measurement
            // 3 of females is row 1 + 2 * 2 + 1 = 6.
            const auto& row = tables[0][1 + 2 * i + sex];
            ASSERT_EQ(row.size(), 9u) << where;
            EXPECT_EQ(row[0], std::to_string(i + 1));
            EXPECT_EQ(row[1], sex == 0 ? "male" : "female");
            EXPECT_EQ(row[2], std::to_string(c.cases[sex])) << where;
            for (int t = 0; t < 5; ++t)
                EXPECT_EQ(row[3 + t], std::to_string(g[tallyOrder[t]])) << where << " grade " << t;
            EXPECT_EQ(row[8], std::to_string(g[kNone])) << where;

            // Shares are taken of the graded cases alone, so a case without a grade leaves the
            // denominator too.
            const long graded = c.cases[sex] - g[kNone];
            const auto& rates = tables[1][1 + 2 * i + sex];
            ASSERT_EQ(rates.size(), 15u) << where;
            EXPECT_EQ(rates[2], std::to_string(graded)) << where;
            // The errors by sex: the certain and the probable grade of the other sex, then the
            // undetermined one. For a male these are grades 0, 1 and 2, for a female 4, 3 and 2.
            const long against[] = {sex == 0 ? g[0] : g[4], sex == 0 ? g[1] : g[3], g[2]};
            for (int part = 0; part < 3; ++part) {
                const std::string at = where + ", part " + std::to_string(part);
                // Each part fills four columns, count, share, low and high, beginning at 3, 7 and
                // 11.
                EXPECT_EQ(rates[3 + 4 * part], std::to_string(against[part])) << at;
                const Wilson w = ExpectedWilson(against[part], graded);
                ExpectDecimal(rates[4 + 4 * part], static_cast<double>(against[part]) / graded,
                              comma, at + " share");
                ExpectDecimal(rates[5 + 4 * part], w.low, comma, at + " low");
                ExpectDecimal(rates[6 + 4 * part], w.high, comma, at + " high");
            }
        }
    }
    for (int d = -16; d <= 16; ++d) {
        // Row 0 is the header and -16 stands in row 1, hence the 17.
        const auto& row = tables[2][d + 17];
        EXPECT_EQ(row, (std::vector<std::string>{std::to_string(d),
                                                 std::to_string(c.differences[0][d + 16]),
                                                 std::to_string(c.differences[1][d + 16])}));
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, CollectionStudy, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DecimalComma" : "FullStop"; });

// A measurement no case of a sex got a grade for has no shares: empty cells, not 0 or NaN.
TEST(Study, NoGradeForAMeasurementLeavesItsSharesEmpty) {
    std::string text = "sex";
    for (int i = 1; i <= MeasurementCount; ++i)
        text += ";v" + std::to_string(i);
    text += "\nж";
    // One female case with measurement 2 left empty and 30 for all the others. The sex stands
    // first and there is no id, which also covers the layout with 17 columns.
    for (int i = 1; i <= MeasurementCount; ++i)
        text += i == 2 ? ";" : ";30";
    text += "\n";
    std::ostringstream errors;
    const vertebra::StudyCounts counts = vertebra::CountStudy(text, false, errors);
    ASSERT_EQ(counts.fatal, "");
    // Row 4 below is 1 + 2 * 1 + 1, measurement 2 of females; row 1 is measurement 1 of males.
    // Counts without cases are written as 0, while shares and interval ends stay empty because
    // there is nothing to divide by.
    const vertebra::StudyTables tables = vertebra::MakeStudyTables(counts, false);
    // Measurement 2 of females: one case, no grade.
    EXPECT_EQ(tables.errorRates[4], (std::vector<std::string>{"2", "female", "0", "0", "", "", "",
                                                              "0", "", "", "", "0", "", "", ""}));
    // No male case at all: every male row counts nothing, its shares empty.
    EXPECT_EQ(tables.grades[1],
              (std::vector<std::string>{"1", "male", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(tables.errorRates[1][4], "");
    EXPECT_EQ(errors.str(), "");
}

struct FatalCase {
    const char* name;
    std::string text;
    const char* fatal;
    const char* errors;
};

void PrintTo(const FatalCase& c, std::ostream* os) {
    *os << c.name;
}

// Column names v1 to v16 between what the caller puts first and last. No line end is added, so
// `after` brings one where it is wanted.
std::string Columns(const std::string& before, const std::string& after) {
    std::string text = before;
    for (int i = 1; i <= MeasurementCount; ++i)
        text += ";v" + std::to_string(i);
    return text + after;
}

// A case line with 30 for each measurement and no line end. The text begins with a semicolon when
// `before` is empty, and callers cut it off to get a line without an id.
std::string Case(const std::string& before) {
    std::string text = before;
    for (int i = 1; i <= MeasurementCount; ++i)
        text += ";30";
    return text;
}

class StudyRefusal : public ::testing::TestWithParam<FatalCase> {};

// The two outputs have different jobs: `fatal` says why nothing could be counted, and the stream
// names the single lines left out on the way there.
TEST_P(StudyRefusal, SaysWhyAndCountsNothing) {
    std::ostringstream errors;
    const vertebra::StudyCounts counts = vertebra::CountStudy(GetParam().text, false, errors);
    EXPECT_EQ(counts.fatal, GetParam().fatal);
    EXPECT_EQ(errors.str(), GetParam().errors);
    EXPECT_EQ(counts.male.cases + counts.female.cases, 0);
}

// Columns are counted from 1: one sex name before the 16 measurements and one after them are
// columns 1 and 18. In NoKnownSex each line is named first, and only then is the file refused for
// having no case left.
INSTANTIATE_TEST_SUITE_P(
    Files, StudyRefusal,
    ::testing::Values(
        FatalCase{"Empty", "", "it holds no line", ""},
        FatalCase{"BlankLinesOnly", "\xEF\xBB\xBF \r\n\t\n", "it holds no line", ""},
        // A batch file without a sex column, column names or not.
        FatalCase{"NoSexColumn", Columns("id", "\n") + Case("1") + "\n",
                  "its first line has no column named \"sex\" or \"пол\" (the column names must "
                  "be the first line)",
                  ""},
        FatalCase{"SexColumnNotInFirstLine", Case("1") + "\n" + Columns("пол", "\n"),
                  "its first line has no column named \"sex\" or \"пол\" (the column names must "
                  "be the first line)",
                  ""},
        FatalCase{"TwoSexColumns", Columns("Sex", ";ПОЛ\n"),
                  "its first line names two sex columns: 1 and 18", ""},
        FatalCase{"TooFewColumns", "sex;v1;v2\nм;1;2\n",
                  "its column names have 3 fields; with the sex column there must be 17 (the "
                  "measurements) or 18 (an id first)",
                  ""},
        // Every case left out: each is named, and there is nothing to count.
        FatalCase{"NoKnownSex", Columns("sex", "\n") + Case("?") + "\n" + Case(" ") + "\n",
                  "no case with a known sex is left to count",
                  "line 2: sex \"?\" is none of м, ж, m, f, муж, жен, мужской, женский, male, "
                  "female; left out\nline 3: no sex given; left out\n"},
        FatalCase{"OnlyColumnNames", Columns("sex", "\n"),
                  "no case with a known sex is left to count", ""}),
    [](const auto& info) { return info.param.name; });

// A line without a known sex is left out before it is graded: nothing else is said of it.
TEST(Study, ALineWithoutKnownSexIsNamedOnce) {
    // A number with letters behind it would be graded by a part of its text and reported as such,
    // so `partlyGraded` staying 0 shows that these values were not looked at.
    std::string line = "?";
    for (int i = 1; i <= MeasurementCount; ++i)
        line += ";70мм";
    std::ostringstream errors;
    // The second case is needed: without one of known sex the study would end as fatal and the
    // counts would say nothing.
    const auto counts =
        vertebra::CountStudy(Columns("sex", "\n") + line + "\n" + Case("ж") + "\n", false, errors);
    EXPECT_EQ(counts.fatal, "");
    EXPECT_EQ(errors.str(),
              "line 2: sex \"?\" is none of м, ж, m, f, муж, жен, мужской, женский, male, "
              "female; left out\n");
    EXPECT_EQ(counts.partlyGraded, 0);
    EXPECT_EQ(counts.leftOut, 1);
    EXPECT_EQ(counts.female.cases, 1);
}

TEST(KnownSex, WordsInAnyCaseWithBlanksAround) {
    // Whole words alone count, so "мужчина" and "м." are not taken for their beginnings, and
    // blanks are dropped around a word but not inside it. The last entry is a two-byte letter from
    // another alphabet, which must be turned down and not cut in half.
    const std::map<std::string, std::optional<Sex>> words{
        {"м", Sex::Male},          {"М", Sex::Male},          {"m", Sex::Male},
        {" M\t", Sex::Male},       {"муж", Sex::Male},        {"МУЖ", Sex::Male},
        {"Мужской", Sex::Male},    {"male", Sex::Male},       {"MaLe", Sex::Male},
        {"ж", Sex::Female},        {"Ж", Sex::Female},        {"f", Sex::Female},
        {"F", Sex::Female},        {"жен", Sex::Female},      {"ЖЕНСКИЙ", Sex::Female},
        {"Female ", Sex::Female},  {"", std::nullopt},        {"  ", std::nullopt},
        {"?", std::nullopt},       {"мужчина", std::nullopt}, {"w", std::nullopt},
        {"1", std::nullopt},       {"м.", std::nullopt},      {"m f", std::nullopt},
        {"fe male", std::nullopt}, {"\xC3\xA9", std::nullopt}};
    for (const auto& [text, sex] : words)
        EXPECT_EQ(vertebra::ReadSex(text), sex) << '"' << text << '"';
    for (const char* name : {"sex", "SEX", " Sex ", "пол", "ПОЛ", "Пол\t"})
        EXPECT_TRUE(vertebra::IsSexColumnName(name)) << name;
    for (const char* name : {"", "sexes", "пол.", "gender", "по л"})
        EXPECT_FALSE(vertebra::IsSexColumnName(name)) << name;
}

TEST(Statistics, WilsonIntervalsOfPublishedExamples) {
    // Newcombe (1998), table I: 81/263, 15/148, 0/20, 1/29 and 29/29 by the score method.
    struct Row {
        long k, n;
        double low, high;
    };
    // The published ends have four places, so half a unit of the fourth is the most that rounding
    // can explain.
    for (const Row& r :
         {Row{81, 263, 0.2553, 0.3662}, Row{15, 148, 0.0624, 0.1605}, Row{0, 20, 0.0, 0.1611},
          Row{1, 29, 0.0061, 0.1718}, Row{29, 29, 0.8830, 1.0}}) {
        const auto p = vertebra::WilsonInterval(r.k, r.n);
        ASSERT_TRUE(p.has_value());
        EXPECT_DOUBLE_EQ(p->share, static_cast<double>(r.k) / r.n);
        EXPECT_NEAR(p->low, r.low, 0.5e-4) << r.k << "/" << r.n;
        EXPECT_NEAR(p->high, r.high, 0.5e-4) << r.k << "/" << r.n;
    }
    // The ends are exact, not a rounding away from them.
    EXPECT_EQ(vertebra::WilsonInterval(0, 7)->low, 0.0);
    EXPECT_EQ(vertebra::WilsonInterval(7, 7)->high, 1.0);
    // No cases means no share at all, and the optional stays empty instead of holding 0 or NaN.
    EXPECT_FALSE(vertebra::WilsonInterval(0, 0).has_value());
}

TEST(Statistics, DecimalsAreFourPlacesWithTheMarkAskedFor) {
    struct Row {
        double value;
        bool comma;
        const char* text;
    };
    // A value that rounds to zero loses its minus, so -0.00001 gives 0.0000, while -0.00005001 is
    // just past the half and keeps it. Thousands are not separated.
    for (const Row& r : {Row{0.125, false, "0.1250"}, Row{-3.14159, false, "-3.1416"},
                         Row{-0.00001, false, "0.0000"}, Row{-0.0, true, "0,0000"},
                         Row{2, true, "2,0000"}, Row{1234.56789, true, "1234,5679"},
                         Row{-0.00005001, false, "-0.0001"}, Row{1e-300, false, "0.0000"}})
        EXPECT_EQ(vertebra::FormatDecimal(r.value, r.comma), r.text) << r.value;
    // An empty optional becomes an empty cell; this is how undefined shares get into the tables.
    EXPECT_EQ(vertebra::FormatDecimal(std::optional<double>{}, false), "");
}

// Kappa as the textbooks define it: observed and chance agreement as shares, in long double.
std::optional<double> ExpectedKappa(const vertebra::GradePairCounts& table) {
    long double n = 0;
    std::array<long double, 5> rows{}, columns{};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            n += table[i][j];
            // The margins: how often each grade was given in the first measuring, by row, and in
            // the second, by column. They alone determine the agreement expected by chance.
            rows[i] += table[i][j];
            columns[j] += table[i][j];
        }
    if (n == 0) return std::nullopt;
    long double observed = 0, chance = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // The weight is 1 for the same grade and falls by a quarter with each step apart, down
            // to 0 between grades 0 and 4.
            const long double w = 1 - std::abs(i - j) / 4.0L;
            observed += w * table[i][j] / n;
            chance += w * rows[i] / n * columns[j] / n;
        }
    // With all pairs in one grade the chance agreement is 1 and the division below would be by
    // zero. A small bound is used because the sum of rounded terms may miss 1 slightly.
    if (std::fabs(1 - chance) < 1e-15) return std::nullopt;
    return static_cast<double>((observed - chance) / (1 - chance));
}

TEST(Statistics, KappaWithLinearWeights) {
    vertebra::GradePairCounts perfect{};
    perfect[0][0] = 3;
    perfect[4][4] = 5;
    // All pairs lie on the diagonal but in two grades, so chance stays below 1 and kappa is
    // defined.
    EXPECT_DOUBLE_EQ(*vertebra::LinearWeightedKappa(perfect), 1.0);
    // Every pair in one and the same grade: chance explains it all, kappa is not defined.
    vertebra::GradePairCounts one{};
    one[2][2] = 9;
    EXPECT_FALSE(vertebra::LinearWeightedKappa(one).has_value());
    EXPECT_FALSE(vertebra::LinearWeightedKappa({}).has_value());
    // Opposite ends every time: as far from agreement as the weights go.
    vertebra::GradePairCounts opposite{};
    // The observed agreement is 0. Each grade is given half the time by either side, so chance is
    // 0.25 + 0.25 = 0.5, and (0 - 0.5) / (1 - 0.5) = -1.
    opposite[0][4] = 4;
    opposite[4][0] = 4;
    EXPECT_DOUBLE_EQ(*vertebra::LinearWeightedKappa(opposite), -1.0);
    // One disagreement by a step among ten pairs, worked out by hand: observed 0.975,
    // chance (42 + 0.75 · 28 + 0.75 · 18 + 12) / 100 = 0.885, kappa 0.09 / 0.115.
    vertebra::GradePairCounts step{};
    step[2][2] = 6;
    step[3][3] = 3;
    step[2][3] = 1;
    EXPECT_NEAR(*vertebra::LinearWeightedKappa(step), 0.09 / 0.115, 1e-12);
    std::mt19937 random(7);
    // About three cells in four stay 0, so grades that were never given turn up among the tables
    // as well. Both sides must also agree on when kappa is undefined.
    for (int trial = 0; trial < 200; ++trial) {
        vertebra::GradePairCounts table{};
        for (auto& row : table)
            for (long& cell : row)
                cell = random() % 4 == 0 ? static_cast<long>(random() % 50) : 0;
        const auto expected = ExpectedKappa(table);
        const auto got = vertebra::LinearWeightedKappa(table);
        ASSERT_EQ(got.has_value(), expected.has_value()) << trial;
        if (got) {
            EXPECT_NEAR(*got, *expected, 1e-12) << trial;
        }
    }
}

// Two measurings of the same bones: the second differs by a few tenths, sometimes by a grade,
// sometimes misses a value; ids in another order; cases in one file only and an id twice.
TEST(Repeatability, EveryNumberAsWorkedOutHere) {
    std::mt19937 random(99);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The two files name their sex columns differently, and the second holds "?" in it throughout.
    // Neither may matter here, since this study pairs cases by id and compares measurements alone.
    std::string first = Columns("id", ";sex\n");
    std::vector<std::string> secondLines;
    // Running totals for one measurement over its counted pairs: the differences, their squares,
    // the sum of both values, equal grades and the table of grade pairs for kappa. They suffice to
    // work out each column at the end.
    struct Sums {
        long n = 0;
        long double d = 0, d2 = 0, values = 0;
        long same = 0;
        vertebra::GradePairCounts grades{};
    };
    std::array<Sums, MeasurementCount> sums;
    const int cases = 300;
    for (int k = 0; k < cases; ++k) {
        std::string a = "B" + std::to_string(k);
        std::string b = a;
        std::array<long, MeasurementCount> ta{}, tb{};
        for (int i = 0; i < MeasurementCount; ++i) {
            const auto& row = vertebra::ThresholdTable[i];
            ta[i] = pick(static_cast<int>(std::lround(row[7] * 10)) + 40) + 1;
            // The second value is off by at most 0.5 either way and never falls below 0.1.
            tb[i] = std::max(1L, ta[i] + pick(11) - 5);
            // Each side loses its value once in 30 on average, independently of the other, so some
            // pairs lack one value and a few lack both.
            const bool missA = pick(30) == 0;
            const bool missB = pick(30) == 0;
            const auto write = [](long t) {
                return std::to_string(t / 10) + "." + std::to_string(t % 10);
            };
            a += ";" + (missA ? std::string() : write(ta[i]));
            b += ";" + (missB ? std::string() : write(tb[i]));
            // These three cases are written to the files in full but stay out of the totals. The
            // skip comes after the draws and the text, so their lines have all fields.
            if (k == 0 || k == cases - 1 || k == 150) continue;  // unpaired or twice, below
            const int ga = missA ? kNone : ExpectedGrade(i, ta[i] / 10.0);
            const int gb = missB ? kNone : ExpectedGrade(i, tb[i] / 10.0);
            // A pair needs a grade on both sides; one missing or ungraded value takes it out of
            // this measurement and leaves the others of the case alone.
            if (ga == kNone || gb == kNone) continue;
            Sums& s = sums[i];
            ++s.n;
            // Second minus first, which sets the sign of the mean difference in the table.
            const long double d = (tb[i] - ta[i]) / 10.0L;
            s.d += d;
            s.d2 += d * d;
            s.values += (ta[i] + tb[i]) / 10.0L;
            s.same += ga == gb ? 1 : 0;
            ++s.grades[ga][gb];
        }
        // Case 299 is kept out of the first file and case 0 out of the second, while case 150 goes
        // into the second twice. The sexes differ from line to line without effect.
        if (k != cases - 1) first += a + (k % 3 == 0 ? ";м\n" : ";ж\n");
        if (k != 0) secondLines.push_back(b + ";?");
        if (k == 150) secondLines.push_back(b + ";?");
    }
    // The same seed may shuffle differently with another standard library, so the line numbers are
    // collected afterwards and not written down as constants.
    std::shuffle(secondLines.begin(), secondLines.end(), random);
    std::string second = Columns("id", ";пол\n");
    std::map<std::string, long> lineOf;
    for (std::size_t l = 0; l < secondLines.size(); ++l) {
        second += secondLines[l] + "\n";
        lineOf[secondLines[l].substr(0, secondLines[l].find(';'))] = static_cast<long>(l + 2);
    }

    std::ostringstream errors;
    const vertebra::RepeatabilityCounts counts =
        vertebra::CountRepeatability(first, "a.csv", second, "b.csv", false, errors);
    ASSERT_EQ(counts.fatal, "");
    // The messages: B0 in the first only, B150 twice in the second, B299 in the second only.
    const std::string messages = errors.str();
    EXPECT_NE(messages.find("a.csv: line 2: case \"B0\" is not in b.csv\n"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("b.csv: line " + std::to_string(lineOf["B299"]) +
                            ": case \"B299\" is not in a.csv\n"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("case \"B150\" is on more than one line of b.csv; left out"),
              std::string::npos)
        << messages;
    // Its partner in the first file is named too: it is left out as well.
    EXPECT_NE(messages.find("a.csv: line 152: case \"B150\" is on more than one line of b.csv; "
                            "left out\n"),
              std::string::npos)
        << messages;
    // B0 and B299 give one each, and B150 gives three: its two lines in b.csv and its line in
    // a.csv.
    EXPECT_EQ(counts.problems, 5);

    std::ostringstream out;
    const vertebra::TableRows table = vertebra::MakeRepeatabilityTable(counts, false);
    vertebra::WriteTables(out, {&table});
    const auto tables = SplitTables(out.str());
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 17u);
    EXPECT_EQ(tables[0][0], (std::vector<std::string>{"measurement", "pairs", "mean difference",
                                                      "TEM", "rTEM %", "same grade", "kappa"}));
    for (int i = 0; i < MeasurementCount; ++i) {
        const Sums& s = sums[i];
        const auto& row = tables[0][i + 1];
        const std::string where = "measurement " + std::to_string(i + 1);
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[0], std::to_string(i + 1));
        EXPECT_EQ(row[1], std::to_string(s.n)) << where;
        // Makes sure that the draws left enough pairs, as the lines below divide by their number
        // and take kappa to be defined.
        ASSERT_GT(s.n, 100) << where;
        // The technical error of measurement: the root of the summed squared differences over
        // twice the number of pairs.
        const long double tem = std::sqrt(s.d2 / (2 * s.n));
        ExpectDecimal(row[2], static_cast<double>(s.d / s.n), false, where + " mean");
        ExpectDecimal(row[3], static_cast<double>(tem), false, where + " TEM");
        // TEM as a percentage of the mean of all readings. There are two readings to a pair, so
        // the sum of both values is divided by 2 * n.
        ExpectDecimal(row[4], static_cast<double>(100 * tem / (s.values / (2 * s.n))), false,
                      where + " rTEM");
        ExpectDecimal(row[5], static_cast<double>(s.same) / s.n, false, where + " same");
        ExpectDecimal(row[6], *ExpectedKappa(s.grades), false, where + " kappa");
    }
}

// Without ids the n-th case meets the n-th: a line of column names or a blank line in one file
// only moves nothing.
TEST(Repeatability, FilesWithoutIdsAreMatchedByOrder) {
    // substr(3) cuts off "v0;" and leaves names for the 16 measurements without an id. Together
    // with the blank line the first file has two lines more than the second, which must not shift
    // the pairing.
    std::string a = Columns("v0", "").substr(3) + "\n\n";
    std::string b;
    for (int k = 0; k < 3; ++k) {
        std::string first = "30";
        // Just the middle case differs, so a pairing that slipped by a line would change the
        // number of pairs or the mean.
        std::string second = k == 1 ? "30.4" : "30";
        for (int i = 2; i <= MeasurementCount; ++i) {
            first += ";30";
            second += ";30";
        }
        a += first + "\n";
        b += second + "\n";
    }
    std::ostringstream errors;
    const auto counts = vertebra::CountRepeatability(a, "a", b, "b", false, errors);
    ASSERT_EQ(counts.fatal, "");
    EXPECT_EQ(errors.str(), "");
    const vertebra::TableRows table = vertebra::MakeRepeatabilityTable(counts, false);
    // Measurement 1: 30 against 30, 30.4, 30; every other measurement alike three times.
    EXPECT_EQ(table[1][1], "3");
    // The differences are 0, 0.4 and 0, so the mean is 0.1333.
    EXPECT_EQ(table[1][2], vertebra::FormatDecimal(0.4 / 3, false));
    EXPECT_EQ(table[2][1], "3");
    EXPECT_EQ(table[2][3], "0.0000");
}

struct MatchRefusal {
    const char* name;
    std::string first;
    std::string second;
    const char* fatal;
};

void PrintTo(const MatchRefusal& c, std::ostream* os) {
    *os << c.name;
}

class RepeatabilityRefusal : public ::testing::TestWithParam<MatchRefusal> {};

TEST_P(RepeatabilityRefusal, SaysWhy) {
    std::ostringstream errors;
    const auto counts =
        vertebra::CountRepeatability(GetParam().first, "a", GetParam().second, "b", false, errors);
    EXPECT_EQ(counts.fatal, GetParam().fatal);
}

// Case("7") has an id and 16 values, and Case("").substr(1) the 16 values alone; the number of
// fields tells the two layouts apart. A mix within one file is refused as well as a mix between
// files, since neither ids nor order could then match all cases.
INSTANTIATE_TEST_SUITE_P(
    Files, RepeatabilityRefusal,
    ::testing::Values(
        MatchRefusal{"IdsInOneFileOnly", Case("7") + "\n", Case("").substr(1) + "\n",
                     "a has an id column and b has none, so their cases cannot be matched"},
        MatchRefusal{"IdsOnSomeLinesOnly", Case("7") + "\n" + Case("").substr(1) + "\n",
                     Case("7") + "\n",
                     "a: some of its cases have an id and some do not, so they cannot be "
                     "matched"},
        MatchRefusal{"SecondEmpty", Case("7") + "\n", "", "b: it holds no line"}),
    [](const auto& info) { return info.param.name; });

TEST(Repeatability, IdsMatchWithBlanksAround) {
    std::ostringstream errors;
    const auto counts =
        vertebra::CountRepeatability(Case(" 7 ") + "\n", "a", Case("7") + "\n", "b", false, errors);
    EXPECT_EQ(counts.fatal, "");
    EXPECT_EQ(errors.str(), "");
    // `measurements` counts from 0, so index 15 is measurement 16. One pair there shows that the
    // last column was reached with the id taken off.
    EXPECT_EQ(counts.measurements[15].pairs, 1);
}

TEST(Repeatability, RefusedWhenNoCaseIsInBoth) {
    std::ostringstream errors;
    const std::string a = Case("1") + "\n";
    const std::string b = Case("2") + "\n";
    const auto counts = vertebra::CountRepeatability(a, "a", b, "b", false, errors);
    EXPECT_EQ(counts.fatal, "no case is in both a and b");
    // Each unmatched case is named from its own file's side before the whole comparison is
    // refused. The stream is checked ahead of the second call, which is given the same one.
    EXPECT_EQ(errors.str(),
              "a: line 1: case \"1\" is not in b\nb: line 1: case \"2\" is not in a\n");
    const auto second = vertebra::CountRepeatability(a, "a", "", "b", false, errors);
    EXPECT_EQ(second.fatal, "b: it holds no line");
}

// Values that get no grade leave the pair out; a measurement with no pair has empty decimals,
// and one value per pair too few lines for kappa still gives the mean and TEM.
TEST(Repeatability, MeasurementsWithoutPairsAreEmpty) {
    std::string a = "1";
    std::string b = "1";
    for (int i = 1; i <= MeasurementCount; ++i) {
        // Measurement 1 is empty in the first file alone, which is enough to leave it without a
        // pair. All other measurements get exactly one.
        a += i == 1 ? ";" : ";30";
        b += ";30.2";
    }
    std::ostringstream errors;
    // The decimal comma is asked for although the values are written with a full stop. They are
    // read all the same, and the mark shows in the cells below.
    const auto counts = vertebra::CountRepeatability(a + "\n", "a", b + "\n", "b", true, errors);
    ASSERT_EQ(counts.fatal, "");
    const vertebra::TableRows table = vertebra::MakeRepeatabilityTable(counts, true);
    // The count of pairs is a plain 0; the five columns that would divide by it stay empty.
    EXPECT_EQ(table[1], (std::vector<std::string>{"1", "0", "", "", "", "", ""}));
    // 30 and 30.2 for measurement 16 (Вес): d 0.2, TEM sqrt(0.04 / 2), rTEM against 30.1.
    const double tem = std::sqrt(0.02);
    EXPECT_EQ(table[16][1], "1");
    EXPECT_EQ(table[16][2], "0,2000");
    // The root of 0.02 is about 0.1414, and as a percentage of 30.1, the mean of 30 and 30.2, it
    // is about 0.4698.
    EXPECT_EQ(table[16][3], vertebra::FormatDecimal(tem, true));
    EXPECT_EQ(table[16][4], vertebra::FormatDecimal(100 * tem / 30.1, true));
    EXPECT_EQ(table[16][5], "1,0000");
    EXPECT_EQ(table[16][6], "");  // one pair in one grade: kappa is not defined
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
