// The batch grading of a collection of cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchGrader.h"
#include "core/MeasurementCatalogue.h"

using vertebra::GradeBatch;
using vertebra::SplitFields;

namespace {

// A row expects either fields, with an empty error, or a fragment of a message; in the second form
// the fields are not compared. The name becomes part of the test's name, so it must be unique in
// its list and free of blanks and punctuation.
struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> fields;
    const char* error;  // a part of the message, or empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GivesFieldsOrError) {
    const auto result = SplitFields(GetParam().line);
    const std::string error = GetParam().error;
    if (error.empty()) {
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.fields, GetParam().fields);
    } else {
        EXPECT_NE(result.error.find(error), std::string::npos) << result.error;
    }
}

// The separator is chosen per line: "a;b\tc" holds a tab, so its semicolon is plain text and two
// fields come out. A quote opens a quoted field just as its first character, which is why a"b
// keeps its quote; inside a quoted field a doubled quote stands for one. Field numbers in the
// messages count from 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, Splitting,
    ::testing::Values(SplitCase{"Semicolons", "1;2,5;3", {"1", "2,5", "3"}, ""},
                      SplitCase{"TabsWinOverSemicolons", "a;b\tc", {"a;b", "c"}, ""},
                      SplitCase{"EmptyFields", ";;", {"", "", ""}, ""},
                      SplitCase{"SingleField", "55.6", {"55.6"}, ""},
                      SplitCase{"QuotedSeparator", "\"a;b\";c", {"a;b", "c"}, ""},
                      SplitCase{"DoubledQuote", "\"say \"\"x\"\"\";2", {"say \"x\"", "2"}, ""},
                      SplitCase{"EmptyQuoted", "\"\";\"\"", {"", ""}, ""},
                      SplitCase{"QuoteInsidePlainField", "a\"b;c", {"a\"b", "c"}, ""},
                      SplitCase{"QuotedTabInTabLine", "\"a\tb\"\tc", {"a\tb", "c"}, ""},
                      SplitCase{"UnterminatedQuote", "\"abc;d", {}, "unterminated quoted field 1"},
                      SplitCase{"TextAfterClosingQuote",
                                "1;\"ab\"c;d",
                                {},
                                "after the closing quote of field 2"}),
    [](const auto& info) { return info.param.name; });

// Grades the text in memory and returns what went to the output stream; errors and summary are
// filled when their pointers are not null. A call that gives {} for the options is settled by its
// fourth argument, since a BatchSummary pointer fits this overload alone.
std::string GradeText(const std::string& input, vertebra::BatchOptions options,
                      std::string* errors = nullptr, vertebra::BatchSummary* summary = nullptr) {
    std::ostringstream out, err;
    const vertebra::BatchSummary result = GradeBatch(input, out, err, options);
    if (errors) *errors = err.str();
    if (summary) *summary = result;
    return out.str();
}
std::string GradeText(const std::string& input, bool withValues, std::string* errors = nullptr,
                      bool* allGraded = nullptr) {
    vertebra::BatchSummary summary;
    // A designated initialiser cannot become a bool, so this calls the overload above and does not
    // recurse.
    std::string out = GradeText(input, {.withValues = withValues}, errors, &summary);
    if (allGraded) *allGraded = summary.allGraded;
    return out;
}

// The row has 23 cells: the id, 16 codes, 5 tallies and the error. Expected rows list their five
// counts in this order, ДМ first and ВЖ last. When values are asked for, their 16 columns go
// between ВЖ and error.
const std::string kHeader =
    "id\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\tДМ\tВМ\tНП\tДЖ\tВЖ\terror\n";

TEST(GradeBatch, GradesSemicolonAndTabLinesAndSkipsBomAndBlankLines) {
    const std::string input =
        "\xEF\xBB\xBF"
        "55.6;23;25;27;36;30;33;40;53;45;23;1000;0.5;25;16;abc\r\n"
        "\n"
        "   \t \r\n"
        "case 7\t91.01" +
        std::string(15, '\t') + "70мм\n";
    std::string errors;
    bool ok = false;
    EXPECT_EQ(
        GradeText(input, false, &errors, &ok),
        kHeader +
            "1\tДЖ\tВЖ\tНП\tВМ\tДМ\tНП\tВМ\tВЖ\tДМ\tДМ\tВЖ\tДМ\tДЖ\tНП\tДЖ\t\t4\t2\t3\t3\t3\t\n"
            "case 7\tДМ" +
            std::string(15, '\t') + "ДМ\t2\t0\t0\t0\t0\t\n");
    EXPECT_EQ(errors,
              "line 1, measurement 16: \"abc\" graded as 0 (no number in the text)\n"
              "line 4, measurement 16: \"70мм\" graded as 70\n");
    EXPECT_TRUE(ok);
}

// A failed row keeps its id, has 21 empty cells for the codes and tallies, and puts the message in
// the error cell, so the columns stay aligned and the tallies are blank, not zero. The id x
// survives the NaN failure, but a line that cannot be split has no fields to take an id from, so
// its line number 3 is used.
TEST(GradeBatch, BadLinesAreWrittenWithTheirMessageAndTheRunGoesOn) {
    const std::string fifteen(15, ';');
    const std::string input =
        "1;2;3\n"
        "x;+NAN" +
        fifteen +
        "\n"
        "\"open" +
        fifteen +
        "\n"
        "1000" +
        fifteen + "\n";
    std::string errors;
    bool ok = true;
    EXPECT_EQ(GradeText(input, false, &errors, &ok), kHeader + "1" + std::string(21, '\t') +
                                                         "\texpected 16 or 17 fields, found 3\n"
                                                         "x" +
                                                         std::string(21, '\t') +
                                                         "\tInvalid floating point operation\n"
                                                         "3" +
                                                         std::string(21, '\t') +
                                                         "\tunterminated quoted field 1\n"
                                                         "4\tДМ" +
                                                         std::string(15, '\t') +
                                                         "\t1\t0\t0\t0\t0\t\n");
    EXPECT_EQ(errors,
              "line 1: expected 16 or 17 fields, found 3\n"
              "line 2: Invalid floating point operation\n"
              "line 3: unterminated quoted field 1\n");
    EXPECT_FALSE(ok);
}

// The line has 16 fields and no id, so text n lands in column vn. A number too large, 1e400,
// becomes inf and one too small, 1e-400, becomes 0; -0 keeps its sign. Without the comma option
// 55,6 is read up to the comma, as 55.
TEST(GradeBatch, ValuesInShortestRoundTripForm) {
    const std::string input =
        "55.6;1e3;0;-0;+INF;-INF;1e400;55,6;.5;0.001;5.56e1;70мм;;x;1e-400;100.10\n";
    const std::string out = GradeText(input, true);
    const std::string lastLine = out.substr(out.find('\n') + 1);
    EXPECT_NE(
        out.find(
            "\tv1\tv2\tv3\tv4\tv5\tv6\tv7\tv8\tv9\tv10\tv11\tv12\tv13\tv14\tv15\tv16\terror\n"),
        std::string::npos);
    EXPECT_NE(
        lastLine.find(
            "\t55.6\t1000\t0\t-0\tinf\t-inf\tinf\t55\t0.5\t0.001\t55.6\t70\t0\t0\t0\t100.1\t\n"),
        std::string::npos)
        << lastLine;

    // A NaN makes the line fail, yet its values are still written: nan, then 0 for the empty
    // second field.
    const std::string nanOut = GradeText("+NAN" + std::string(15, ';') + "\n", true);
    EXPECT_NE(nanOut.find("\tnan\t0\t"), std::string::npos) << nanOut;
}

TEST(GradeBatch, IdsKeepOneCellEach) {
    // A tab inside the id would add a column to the tab-separated row, so it is written as a
    // blank. The four bytes after the header are then the id and its separator.
    const std::string out = GradeText("\"a\tb\"\t1" + std::string(15, '\t') + "\n", false);
    EXPECT_EQ(out.substr(kHeader.size(), 4), "a b\t");
}

}  // namespace

namespace {

// A spreadsheet with Russian settings writes "88,4"; the option reads the comma between digits.
struct PointCase {
    const char* name;
    const char* text;
    const char* result;
};
void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.name;
}

class DecimalComma : public ::testing::TestWithParam<PointCase> {};

TEST_P(DecimalComma, BecomesAPointOnlyBetweenTheDigitsOfANumber) {
    EXPECT_EQ(vertebra::WithDecimalPoint(GetParam().text), GetParam().result);
}

// The comma needs a digit directly on each side, and the number before it must still be without a
// point or an exponent. So -0,5 becomes -0.5, while "62 ,9" stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalComma,
    ::testing::Values(
        PointCase{"Plain", "88,4", "88.4"}, PointCase{"Negative", "-0,5", "-0.5"},
        PointCase{"WithExponent", "1,5e3", "1.5e3"},
        PointCase{"BlanksAndUnit", " 62,9 мм", " 62.9 мм"},
        // Only the first comma: the number then has its decimals.
        PointCase{"TwoCommas", "1,234,5", "1.234,5"}, PointCase{"NoDigitAfter", "62,", "62,"},
        PointCase{"NoDigitBefore", ",5", ",5"}, PointCase{"BlankBeforeComma", "62 ,9", "62 ,9"},
        PointCase{"BlankAfterComma", "62, 9", "62, 9"},
        // The number already has its decimals, or its exponent.
        PointCase{"AfterAPoint", "1.5,3", "1.5,3"}, PointCase{"AfterAnExponent", "1e3,5", "1e3,5"},
        PointCase{"AfterInfinity", "+INF,5", "+INF,5"}, PointCase{"NoComma", "55.6", "55.6"},
        PointCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

// What the first line that is not blank is taken as.
struct FirstLineCase {
    const char* name;
    std::string input;
    long columnNames;   // its line number, or 0: graded as a case
    std::string error;  // standard error
};
void PrintTo(const FirstLineCase& c, std::ostream* os) {
    *os << c.name;
}

// Fields("id", "v") gives 17 fields, id;v1 to v16, and Fields("", "v") gives 16, v1 to v16. The
// first separator is left out in the second form, as it would add an empty id in front.
std::string Fields(const std::string& first, const std::string& measurement) {
    std::string line = first;
    for (int n = 1; n <= 16; ++n)
        line += (line.empty() && n == 1 ? "" : ";") + measurement + std::to_string(n);
    return line;
}

// "№ случая;Расстояние между вершинами поперечных отростков;…;Вес"
std::string RussianNames() {
    std::string line = "№ случая";
    for (int n = 1; n <= 16; ++n)
        line += ";" + std::string(vertebra::MeasurementName(n));
    return line;
}

// What standard error says of the fields "vM" from measurement `from` on.
std::string NoNumberNotes(int line, int from) {
    std::string notes;
    for (int m = from; m <= 16; ++m) {
        notes += "line " + std::to_string(line) + ", measurement " + std::to_string(m) + ": \"v" +
                 std::to_string(m) + "\" graded as 0 (no number in the text)\n";
    }
    return notes;
}

// Each value lies in the ВМ interval of its measurement, so the tallies are 0, 16, 0, 0, 0. The
// last two, 25.9 and 33.1, sit exactly on the upper bounds, which still belong to ВМ.
const std::string kCase = "К-1;90;29;30;27;35;35;34;49;52;44;38;37;42;30;25.9;33.1\n";
const std::string kCaseRow =
    "К-1\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\tВМ\t0\t16\t0\t0\t0\t\n";

class FirstLine : public ::testing::TestWithParam<FirstLineCase> {};

// Column names leave no row, so the output is just the header and the row of kCase. A line taken
// as a case leaves a row even when it fails, which makes three line ends.
TEST_P(FirstLine, IsColumnNamesOnlyWhenNoMeasurementHoldsANumber) {
    const FirstLineCase& c = GetParam();
    std::string errors;
    vertebra::BatchSummary summary;
    const std::string out = GradeText(c.input + kCase, {}, &errors, &summary);
    EXPECT_EQ(summary.columnNames, c.columnNames);
    EXPECT_EQ(errors, c.error);
    if (c.columnNames != 0) {
        EXPECT_EQ(out, kHeader + kCaseRow);
        EXPECT_TRUE(summary.allGraded);
    } else {
        // Graded as a case (or failed as one): a row before the real case's.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
        EXPECT_TRUE(out.ends_with(kCaseRow)) << out;
    }
}

// Names such as v1 end in a digit but do not begin with a number, so they count as having none.
// Empty fields beside names are allowed, as in the quoted row, whose 15 tabs leave 14 measurements
// empty; when every measurement is empty the line is a case. A wrong number of fields is reported
// as an error, not taken as names.
INSTANTIATE_TEST_SUITE_P(
    Lines, FirstLine,
    ::testing::Values(FirstLineCase{"LatinWithId", Fields("id", "v") + "\n", 1,
                                    "line 1: column names, not graded\n"},
                      FirstLineCase{"RussianWithId", RussianNames() + "\r\n", 1,
                                    "line 1: column names, not graded\n"},
                      FirstLineCase{"SixteenNamesNoId", Fields("", "размер ") + "\n", 1,
                                    "line 1: column names, not graded\n"},
                      FirstLineCase{"QuotedTabSeparated",
                                    "\"id\"\t\"v;1\"" + std::string(15, '\t') + "\"Вес, г\"\n", 1,
                                    "line 1: column names, not graded\n"},
                      FirstLineCase{"AfterBomAndBlankLines",
                                    "\xEF\xBB\xBF\r\n  \r\n" + Fields("id", "v") + "\n", 3,
                                    "line 3: column names, not graded\n"},
                      // Names that are numbers make a case like any other.
                      FirstLineCase{"NumberedNames", Fields("id", "") + "\n", 0, ""},
                      FirstLineCase{"OneNumberAmongNames",
                                    "id;55.6" + Fields("", "v").substr(2) + "\n", 0,
                                    NoNumberNotes(1, 2)},
                      // A case of which nothing was measured is still a case.
                      FirstLineCase{"IdAndEmptyFields", "К-0" + std::string(16, ';') + "\n", 0, ""},
                      FirstLineCase{"WrongFieldCount", "id;v1;v2\n", 0,
                                    "line 1: expected 16 or 17 fields, found 3\n"}),
    [](const auto& info) { return info.param.name; });

TEST(GradeBatch, OnlyTheFirstLineCanBeColumnNames) {
    std::string errors;
    vertebra::BatchSummary summary;
    const std::string out = GradeText(kCase + Fields("id", "v") + "\n", {}, &errors, &summary);
    EXPECT_EQ(summary.columnNames, 0);
    EXPECT_EQ(summary.partlyGraded, 16);
    EXPECT_TRUE(out.ends_with("id" + std::string(17, '\t') + "0\t0\t0\t0\t0\t\n")) << out;
    EXPECT_EQ(errors, NoNumberNotes(2, 1));
}

// Which fields are named as graded by a part of their text, and the number they were graded as.
struct NoteCase {
    const char* name;
    const char* text;
    bool decimalComma;
    const char* value;  // v1
    const char* note;   // after "line 2, measurement 1: ", or empty: none
};
void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldNote : public ::testing::TestWithParam<NoteCase> {};

// The text becomes measurement 1 of a line of 16 fields without an id. A note is a warning:
// partlyGraded rises by one, but allGraded stays true.
TEST_P(FieldNote, NamesFieldsGradedByAPartOfTheirText) {
    const NoteCase& c = GetParam();
    std::string errors;
    vertebra::BatchSummary summary;
    // After a case: a first line without a number would be the column names.
    const std::string out =
        GradeText(kCase + c.text + std::string(15, ';') + "\n",
                  {.withValues = true, .decimalComma = c.decimalComma}, &errors, &summary);
    const std::string note = c.note;
    EXPECT_EQ(errors, note.empty() ? "" : "line 2, measurement 1: " + note + "\n");
    EXPECT_EQ(summary.partlyGraded, note.empty() ? 0 : 1);
    EXPECT_TRUE(summary.allGraded);
    // v1 follows the id, the 16 codes and the 5 tallies.
    std::size_t at = out.rfind('\n', out.size() - 2) + 1;
    // The search above starts before the final line end, so the position is the start of the last
    // row. Passing 22 tabs skips the 22 cells before v1.
    for (int tab = 0; tab < 22; ++tab)
        at = out.find('\t', at) + 1;
    EXPECT_EQ(out.substr(at, out.find('\t', at) - at), c.value) << out;
}

// An empty field gets no note, but one of blanks alone does. The hint about the option appears
// when a comma ended the number with the option off; with it on, 1,234,5 is read as 1.234 and gets
// the plain note. Notes quote the field as typed, "84,0 мм" and not "84.0 мм".
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldNote,
    ::testing::Values(
        NoteCase{"Plain", "55.6", false, "55.6", ""},
        NoteCase{"BlanksAround", " 55.6 ", false, "55.6", ""},
        NoteCase{"Empty", "", false, "0", ""},
        NoteCase{"Comma", "62,9", false, "62",
                 "\"62,9\" graded as 62 (a comma ends the number; --decimal-comma reads it as "
                 "the decimal separator)"},
        NoteCase{"CommaWithTheOption", "62,9", true, "62.9", ""},
        NoteCase{"SecondCommaWithTheOption", "1,234,5", true, "1.234",
                 "\"1,234,5\" graded as 1.234"},
        NoteCase{"Unit", "70мм", false, "70", "\"70мм\" graded as 70"},
        NoteCase{"CommaAndUnitWithTheOption", "84,0 мм", true, "84", "\"84,0 мм\" graded as 84"},
        NoteCase{"NoNumber", "мм", false, "0", "\"мм\" graded as 0 (no number in the text)"},
        NoteCase{"BlanksOnly", "  ", false, "0", "\"  \" graded as 0 (no number in the text)"},
        NoteCase{"InfinityAndMore", "+INF мм", false, "inf", "\"+INF мм\" graded as inf"}),
    [](const auto& info) { return info.param.name; });

// The NaN in the first field makes the line fail, yet the second is noted too, so reading goes on
// past the NaN before the failure is reported. Notes of a failed line also count in partlyGraded.
TEST(GradeBatch, NotesComeBeforeTheirLinesMessage) {
    std::string errors;
    vertebra::BatchSummary summary;
    GradeText("x;+NAN мм;70мм" + std::string(14, ';') + "\n", {}, &errors, &summary);
    EXPECT_EQ(errors,
              "line 1, measurement 1: \"+NAN мм\" graded as nan\n"
              "line 1, measurement 2: \"70мм\" graded as 70\n"
              "line 1: Invalid floating point operation\n");
    EXPECT_EQ(summary.partlyGraded, 2);
    EXPECT_FALSE(summary.allGraded);
}

// Output uses decimal commas even for 23.3, typed with a point. The failed row has 38 semicolons,
// because 16 codes, 5 tallies and 16 values lie between id and message; the comma in the message
// needs no quotes, as it separates nothing here. In the last row -15 gets no grade, which leaves
// 15 ДЖ.
TEST(GradeBatch, CsvForASpreadsheetWithRussianSettings) {
    const std::string input =
        "\"К-1; \"\"Б\"\"\";88,4;28;29;28;35;35;33;48;52;45;38;36;41;30;25;34\n"
        "2;1;2\n"
        "Ж-3;0,000015;22,2;23.3;20,8;25,2;26,4;24,6;37,5;40,1;32,2;22;19,6;24,2;18,3;16,1;-15\n";
    std::string errors;
    const std::string out =
        GradeText(input, {.withValues = true, .decimalComma = true, .csv = true}, &errors);
    EXPECT_EQ(
        out,
        "\xEF\xBB\xBF"
        "id;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;ДМ;ВМ;НП;ДЖ;ВЖ;v1;v2;v3;v4;v5;v6;v7;v8;"
        "v9;v10;v11;v12;v13;v14;v15;v16;error\r\n"
        "\"К-1; \"\"Б\"\"\";ВМ;ВМ;ВМ;ДМ;ВМ;ВМ;ВМ;ВМ;ВМ;ДМ;ВМ;ВМ;ВМ;ВМ;ВМ;ДМ;3;13;0;0;0;"
        "88,4;28;29;28;35;35;33;48;52;45;38;36;41;30;25;34;\r\n"
        "2" +
            std::string(38, ';') +
            "expected 16 or 17 fields, found 3\r\n"
            "Ж-3;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;ДЖ;;0;0;0;15;0;"
            "1,5e-05;22,2;23,3;20,8;25,2;26,4;24,6;37,5;40,1;32,2;22;19,6;24,2;18,3;16,1;-15;\r\n");
    EXPECT_EQ(errors, "line 2: expected 16 or 17 fields, found 3\n");
}

// A value of 1 lies in the lowest interval of each measurement, so every row's first code is ДЖ
// and the id is what stands before the first ";ДЖ;". A separator, a quote or a carriage return
// calls for quotes; a blank does not. Rows are split at the line feed alone, which keeps the id
// with the carriage return whole.
TEST(GradeBatch, CsvQuotesTheCellsThatNeedIt) {
    std::string ones;
    for (int n = 1; n <= 16; ++n)
        ones += ";1";
    const std::string input =
        "\"p;q\"" + ones + "\n\"x\"\"y\"" + ones + "\n\"c\rd\"" + ones + "\na b" + ones + "\n";
    std::istringstream rows(GradeText(input, {.csv = true}));
    std::string row;
    std::getline(rows, row, '\n');  // the column names
    std::vector<std::string> ids;
    while (std::getline(rows, row, '\n'))
        ids.push_back(row.substr(0, row.find(";ДЖ;")));
    EXPECT_EQ(ids, (std::vector<std::string>{"\"p;q\"", "\"x\"\"y\"", "\"c\rd\"", "a b"}));
}

}  // namespace
