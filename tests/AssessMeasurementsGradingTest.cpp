// The assessment grades two measurements at a time by how many of a row's bounds lie below each
// value. These tests hold it to the plain definition, lo < x <= hi, at and beside every bound, and
// check that a NaN in either place of a pair ends the grading where it stands.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/AssessMeasurements.h"
#include "core/ThresholdTable.h"

using namespace vertebra;

namespace {

// The first interval of the row that holds x, read straight from the table.
Grade ByDefinition(int number, double x) {
    for (int g = gdCertainlyFemale; g <= gdCertainlyMale; ++g) {
        const Interval bounds = Bounds(number, static_cast<Grade>(g));
        if (bounds.lo < x && x <= bounds.hi) return static_cast<Grade>(g);
    }
    return gdNone;
}

// Every bound of the row (both ends and the cut points), each with its two neighbouring doubles,
// and the values beyond any row.
std::vector<double> ValuesAroundBounds(int number) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {-kInf, -1.0, -0.0, 0.0, std::numeric_limits<double>::denorm_min(),
                                  kInf};
    for (int g = gdCertainlyFemale; g <= gdCertainlyMale; ++g) {
        for (const double bound :
             {Bounds(number, static_cast<Grade>(g)).lo, Bounds(number, static_cast<Grade>(g)).hi}) {
            values.push_back(std::nextafter(bound, -kInf));
            values.push_back(bound);
            values.push_back(std::nextafter(bound, kInf));
        }
    }
    return values;
}

TEST(GradingByPosition, GradeOfMatchesTheIntervalsAroundEveryBound) {
    for (int n = 1; n <= MeasurementCount; ++n) {
        for (const double x : ValuesAroundBounds(n))
            EXPECT_EQ(GradeOf(n, x), ByDefinition(n, x)) << "row " << n << " value " << x;
    }
}

// Through the assessment, in both places of a pair: whatever value a 17-digit text converts to,
// its code and count are those of the definition.
TEST(GradingByPosition, AssessmentMatchesTheIntervalsAroundEveryBound) {
    for (int n = 1; n <= MeasurementCount; ++n) {
        for (const double x : ValuesAroundBounds(n)) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", x);
            MeasurementTexts texts{};
            texts[n - 1] = text;
            const GradeCounts counts = AssessMeasurements(texts);
            const Grade expected = ByDefinition(n, Measurements[n - 1]);
            EXPECT_EQ(GradeCodes[n - 1], GradeDisplayString(expected))
                << "row " << n << " text " << text;
            EXPECT_EQ(counts.Total(), expected == gdNone ? 0 : 1)
                << "row " << n << " text " << text;
            if (expected != gdNone) {
                EXPECT_EQ(counts[expected], 1) << "row " << n << " text " << text;
            }
        }
    }
}

class NanInPlace : public ::testing::TestWithParam<int> {};

TEST_P(NanInPlace, EndsTheGradingThereAfterConvertingEverything) {
    const int nanAt = GetParam();
    const MeasurementTexts tens = {"10", "10", "10", "10", "10", "10", "10", "10",
                                   "10", "10", "10", "10", "10", "10", "10", "10"};
    AssessMeasurements(tens);  // every code "ДЖ"

    MeasurementTexts texts;
    texts.fill("500");
    texts[nanAt] = "-NAN";
    EXPECT_THROW(AssessMeasurements(texts), FloatingPointError);
    for (int i = 0; i < MeasurementCount; ++i) {
        if (i == nanAt)
            EXPECT_TRUE(std::isnan(Measurements[i]));
        else
            EXPECT_EQ(Measurements[i], 500.0) << i;
        EXPECT_EQ(GradeCodes[i],
                  GradeDisplayString(i < nanAt ? gdCertainlyMale : gdCertainlyFemale))
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, NanInPlace, ::testing::Range(0, MeasurementCount),
                         [](const auto& info) {
                             return "Measurement" + std::to_string(info.param + 1);
                         });

}  // namespace
