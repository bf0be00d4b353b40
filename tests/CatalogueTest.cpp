// The built-in reference data: measurement captions, grades and the table of bounds.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "TextHelpers.h"
#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"
#include "core/ThresholdTable.h"

using namespace vertebra;
using testing_text::CharacterCount;
using testing_text::ToCp1251;

namespace {

// Length in characters and the closing run of underscores of each window caption, as the
// window's layout needs them (the input panel covers their right end).
struct CaptionShape {
    std::size_t characters;
    std::size_t underscores;
};
// Row n - 1 belongs to measurement n. The first figure counts the whole caption: for measurement
// 1, 3 characters of number and blanks, 47 of name and 6 underscores make 56.
constexpr CaptionShape kCaptionShapes[MeasurementCount] = {
    {56, 6},  {56, 33}, {55, 34}, {56, 34}, {57, 21}, {56, 21}, {56, 20}, {56, 34},
    {55, 34}, {55, 33}, {56, 6},  {55, 6},  {58, 8},  {57, 2},  {58, 1},  {55, 49},
};

// The lookup counts from 1, so this catches an entry out of place or a lookup shifted by one.
TEST(MeasurementCatalogue, NumbersRunFromOneToSixteenInOrder) {
    for (int n = 1; n <= MeasurementCount; ++n) {
        EXPECT_EQ(CatalogueEntry(n).number, n);
    }
}

TEST(MeasurementCatalogue, WindowCaptionsHaveNumberNameAndUnderscores) {
    for (int n = 1; n <= MeasurementCount; ++n) {
        SCOPED_TRACE("measurement " + std::to_string(n));
        const std::string caption(CatalogueEntry(n).windowCaption);
        // Two spaces after a one-digit number, one after a two-digit number.
        const std::string prefix = std::to_string(n) + (n < 10 ? "  " : " ");
        EXPECT_EQ(caption.substr(0, prefix.size()), prefix);
        EXPECT_NE(caption[prefix.size()], ' ');

        // The underscores can be counted in bytes, as each is one byte in UTF-8. The whole caption
        // also holds Cyrillic letters of two bytes each and must be counted in characters.
        const std::size_t nameEnd = caption.find_last_not_of('_') + 1;
        EXPECT_EQ(caption.size() - nameEnd, kCaptionShapes[n - 1].underscores);
        EXPECT_EQ(CharacterCount(caption), kCaptionShapes[n - 1].characters);
    }
}

TEST(MeasurementCatalogue, ReportNamesAreShortAndPlain) {
    for (const Measurement& m : MeasurementCatalogue) {
        SCOPED_TRACE(std::string(m.reportName));
        EXPECT_FALSE(m.reportName.empty());
        EXPECT_EQ(m.reportName.find('_'), std::string_view::npos);
        // The 3 is the length of the number with its blanks, "1  " or "10 ", so the report name
        // must be shorter than the rest of the caption.
        EXPECT_LT(CharacterCount(m.reportName), CharacterCount(m.windowCaption) - 3);
        // The report name begins like the caption's name (it is its abbreviation).
        const std::size_t nameStart = m.windowCaption.find_first_not_of("0123456789 ");
        // Six bytes are three Cyrillic letters, which is exactly the whole of Вес.
        EXPECT_EQ(m.windowCaption.substr(nameStart, 6), m.reportName.substr(0, 6));
    }
    EXPECT_EQ(CatalogueEntry(16).reportName, "Вес");
}

// A Latin M, for example, would give the byte 4D where the Cyrillic letter gives CC.
TEST(Grade, CodesAreTheRightCyrillicLetters) {
    // Windows-1251 bytes of the codes: catches a Latin look-alike letter.
    EXPECT_EQ(ToCp1251(GradeCode(gdCertainlyFemale)), "\xC4\xC6");
    EXPECT_EQ(ToCp1251(GradeCode(gdProbablyFemale)), "\xC2\xC6");
    EXPECT_EQ(ToCp1251(GradeCode(gdUndetermined)), "\xCD\xCF");
    EXPECT_EQ(ToCp1251(GradeCode(gdProbablyMale)), "\xC2\xCC");
    EXPECT_EQ(ToCp1251(GradeCode(gdCertainlyMale)), "\xC4\xCC");
}

TEST(Grade, DisplayStringIsSixSpacesAndTheCode) {
    // The loops over grades rely on the five values being consecutive from gdCertainlyFemale to
    // gdCertainlyMale; gdNone lies outside them.
    for (int g = gdCertainlyFemale; g <= gdCertainlyMale; ++g) {
        const auto grade = static_cast<Grade>(g);
        SCOPED_TRACE(std::string(GradeCode(grade)));
        EXPECT_EQ(ToCp1251(GradeDisplayString(grade)), "      " + ToCp1251(GradeCode(grade)));
        EXPECT_EQ(CharacterCount(GradeDisplayString(grade)), 8u);
    }
}

TEST(Grade, LegendSpellsTheCodeWithPointsInTwentySevenCharacters) {
    for (int g = gdCertainlyFemale; g <= gdCertainlyMale; ++g) {
        const auto grade = static_cast<Grade>(g);
        const std::u32string code = testing_text::DecodeUtf8(GradeCode(grade));
        const std::u32string legend = testing_text::DecodeUtf8(GradeLegend(grade));
        SCOPED_TRACE(std::string(GradeLegend(grade)));
        // This must be an ASSERT, because substr throws when its start lies past the end. The
        // texts are decoded to one element per character, so the opening "Д.Ж. - " is 7 long and
        // the closing blank and dash are at 25 and 26.
        ASSERT_EQ(legend.size(), 27u);
        EXPECT_EQ(legend.substr(0, 7), code.substr(0, 1) + U"." + code.substr(1, 1) + U". - ");
        EXPECT_EQ(legend.substr(25), U" -");  // the dash in the same character cell on every line
    }
}

TEST(Grade, NoneHasNoTexts) {
    EXPECT_TRUE(GradeCode(gdNone).empty());
    EXPECT_TRUE(GradeDisplayString(gdNone).empty());
    EXPECT_TRUE(GradeLegend(gdNone).empty());
}

// An interval leaves out lo and includes hi, so where two meet the shared value belongs to the
// lower grade alone; row 1 meets at 55.6, 62.4, 82.9 and 91. The comparison is exact, so both
// sides must be the same double. The loop stops one grade early because it looks at the next.
TEST(ThresholdTable, EveryRowCoversZeroToThousandWithoutGapOrOverlap) {
    for (int n = 1; n <= MeasurementCount; ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        EXPECT_EQ(Bounds(n, gdCertainlyFemale).lo, 0.0);
        EXPECT_EQ(Bounds(n, gdCertainlyMale).hi, 1000.0);
        for (int g = gdCertainlyFemale; g < gdCertainlyMale; ++g) {
            const Interval here = Bounds(n, static_cast<Grade>(g));
            const Interval next = Bounds(n, static_cast<Grade>(g + 1));
            EXPECT_EQ(here.hi, next.lo);
            EXPECT_LT(here.lo, here.hi);
        }
    }
}

// The four inner cuts are the lower bounds of the second to fifth grades. A cut of 55.6 goes
// through 556 and comes back unchanged; 55.64 would also round to 556, come back as 55.6 and fail.
TEST(ThresholdTable, InnerCutPointsHaveAtMostOneDecimal) {
    for (int n = 1; n <= MeasurementCount; ++n) {
        for (int g = gdProbablyFemale; g <= gdCertainlyMale; ++g) {
            const double cut = Bounds(n, static_cast<Grade>(g)).lo;
            EXPECT_EQ(std::round(cut * 10) / 10, cut) << "row " << n << " cut " << cut;
        }
    }
}

// The reference table of bounds, written out by hand as the table is published, independently
// of the code's own: measurement number, then the five intervals (lo, hi] in grade order.
constexpr std::string_view kReferenceTable = R"(
 1 | (0, 55.6] | (55.6, 62.4] | (62.4, 82.9] | (82.9, 91]   | (91, 1000]
 2 | (0, 22.2] | (22.2, 23.7] | (23.7, 27.7] | (27.7, 29.1] | (29.1, 1000]
 3 | (0, 23.3] | (23.3, 24.8] | (24.8, 28.6] | (28.6, 30]   | (30, 1000]
 4 | (0, 20.8] | (20.8, 22.2] | (22.2, 26]   | (26, 27.5]   | (27.5, 1000]
 5 | (0, 25.2] | (25.2, 27.7] | (27.7, 33.1] | (33.1, 35.2] | (35.2, 1000]
 6 | (0, 26.4] | (26.4, 28.7] | (28.7, 33.4] | (33.4, 35.3] | (35.3, 1000]
 7 | (0, 24.6] | (24.6, 27]   | (27, 32.3]   | (32.3, 34.2] | (34.2, 1000]
 8 | (0, 37.5] | (37.5, 40.4] | (40.4, 46.4] | (46.4, 49.1] | (49.1, 1000]
 9 | (0, 40.1] | (40.1, 43.2] | (43.2, 49.5] | (49.5, 52.1] | (52.1, 1000]
10 | (0, 32.2] | (32.2, 35]   | (35, 41.9]   | (41.9, 44.6] | (44.6, 1000]
11 | (0, 22]   | (22, 25.1]   | (25.1, 35.5] | (35.5, 38.2] | (38.2, 1000]
12 | (0, 19.6] | (19.6, 23]   | (23, 34.2]   | (34.2, 37.1] | (37.1, 1000]
13 | (0, 24.2] | (24.2, 27.9] | (27.9, 39]   | (39, 42.3]   | (42.3, 1000]
14 | (0, 18.3] | (18.3, 20.7] | (20.7, 28.3] | (28.3, 30.4] | (30.4, 1000]
15 | (0, 16.1] | (16.1, 18.1] | (18.1, 24]   | (24, 25.9]   | (25.9, 1000]
16 | (0, 15]   | (15, 20]     | (20, 29]     | (29, 33.1]   | (33.1, 1000]
)";

// The numbers of one line of the reference table, each the double nearest to it as written.
std::vector<double> NumbersOf(std::string_view line) {
    // The first row gives 11 numbers: 1, 0, 55.6, 55.6, 62.4, 62.4, 82.9, 82.9, 91, 91, 1000.
    // from_chars is given the end of the line, so it cannot run into the next row, and it ignores
    // the locale. Scanning goes on where it stopped.
    std::vector<double> numbers;
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end) {
        if ((*p >= '0' && *p <= '9') || *p == '.') {
            double value = 0;
            const auto result = std::from_chars(p, end, value);
            numbers.push_back(value);
            p = result.ptr;
        } else {
            ++p;
        }
    }
    return numbers;
}

// The raw string starts with a line end, so its first line is empty and skipped. Checking the row
// number against a running count catches a missing, repeated or swapped row. The row number is
// numbers[0], so bound k is numbers[k + 1]; an even k is a lo and an odd k a hi.
TEST(ThresholdTable, EveryBoundAsTheReferenceTableWritesIt) {
    int rows = 0, bounds = 0;
    std::string_view table = kReferenceTable;
    while (!table.empty()) {
        const std::size_t eol = table.find('\n');
        const std::string_view line = table.substr(0, eol);
        table.remove_prefix(eol == std::string_view::npos ? table.size() : eol + 1);
        const std::vector<double> numbers = NumbersOf(line);
        if (numbers.empty()) continue;
        ASSERT_EQ(numbers.size(), 11u) << line;
        const int n = static_cast<int>(numbers[0]);
        ASSERT_EQ(n, ++rows);
        for (int k = 0; k < 10; ++k, ++bounds)
            EXPECT_EQ(ThresholdTable[n - 1][k], numbers[k + 1]) << "row " << n << " bound " << k;
    }
    // Without these totals a table that gave no numbers would pass with nothing compared; 16 rows
    // of 10 bounds make 160.
    EXPECT_EQ(rows, MeasurementCount);
    EXPECT_EQ(bounds, 160);
}

}  // namespace

namespace {

// The bounds text lists the four inner cuts and leaves out 0 and 1000. A cut has ≤ before it and <
// after it, so 55.6 itself is ДЖ. Whole numbers are written without decimals, as 91.
TEST(DerivedTexts, MeasurementNamesMeaningsAndBounds) {
    EXPECT_EQ(MeasurementName(1), "Расстояние между вершинами поперечных отростков");
    EXPECT_EQ(MeasurementName(10), "Средняя ширина тела");
    EXPECT_EQ(MeasurementName(16), "Вес");
    EXPECT_EQ(GradeMeaning(gdCertainlyFemale), "достоверно женский");
    EXPECT_EQ(GradeMeaning(gdProbablyMale), "вероятно мужской");
    EXPECT_EQ(GradeMeaning(gdUndetermined), "неопределенный");
    EXPECT_EQ(GradeMeaning(gdNone), "");
    EXPECT_EQ(BoundsText(1), "ДЖ ≤ 55.6 < ВЖ ≤ 62.4 < НП ≤ 82.9 < ВМ ≤ 91 < ДМ");
    EXPECT_EQ(BoundsText(16), "ДЖ ≤ 15 < ВЖ ≤ 20 < НП ≤ 29 < ВМ ≤ 33.1 < ДМ");
}

}  // namespace
