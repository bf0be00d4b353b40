// The short path for typed texts against the general path, which reads any text one character at
// a time: both must give the same bits for every text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "SameDouble.h"
#include "core/ParseMeasurementText.h"
#include "core/ParseMeasurementTextInline.h"

using vertebra::detail::ParseAnyMeasurementText;
using vertebra::detail::ParseMeasurementTextInline;

namespace {

struct Edge {
    const char* name;
    const char* text;
};

void PrintTo(const Edge& e, std::ostream* os) {
    *os << e.name;
}

class ShortPath : public ::testing::TestWithParam<Edge> {};

TEST_P(ShortPath, GivesTheGeneralPathsBits) {
    const std::string text = GetParam().text;
    const double general = ParseAnyMeasurementText(text);
    EXPECT_TRUE(SameDouble(general, ParseMeasurementTextInline(text))) << "text \"" << text << "\"";
    EXPECT_TRUE(SameDouble(general, vertebra::ParseMeasurementText(text)))
        << "text \"" << text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ShortPath,
    ::testing::Values(
        // Length: up to 16 characters the short path reads the text itself.
        Edge{"SixteenDigits", "9999999999999999"},              // largest M, above 2^53
        Edge{"SeventeenDigits", "99999999999999999"},           // one too long: general path
        Edge{"FifteenDigitsAndPoint", "999999999999999."},      // point, no decimals
        Edge{"FifteenDigitsOneDecimal", "99999999999999.9"},    // largest M over 10
        Edge{"FifteenDigitsFourDecimals", "99999999999.9999"},  // largest M over 10^4
        Edge{"SixteenBytesWithUnit", "123456789012мм"},         // a unit in the last bytes
        Edge{"LeadingZerosFillSixteen", "0000000000000001"},    // zeros are digits too
        Edge{"Midpoint2To53PlusOne", "9007199254740993"},       // between two doubles
        // Decimals: the division by 10^k for k <= 4, beyond that the scaled quotient.
        Edge{"FourDecimals", "0.0001"}, Edge{"FiveDecimals", "0.00001"},
        Edge{"FourDecimalsOfALargeM", "123456789.1234"},
        Edge{"FifteenDecimals", "0.123456789012345"},
        Edge{"ZeroWithFiveDecimals", "0.00000"},  // +0 from the scaled path
        Edge{"ZeroWithPoint", "0."}, Edge{"PointLast", "5."},
        // Where the number ends.
        Edge{"SecondPoint", "1.2.3"}, Edge{"CommaEnds", "55,6"}, Edge{"UnitEnds", "70мм"},
        Edge{"BlankEnds", "7 0"}, Edge{"ByteAbove127Ends", "5\xff"},
        // Exponents after the short mantissa.
        Edge{"Exponent", "5.56e1"}, Edge{"CapitalNegativeExponent", "556E-1"},
        Edge{"ExponentWithoutDigits", "5e"}, Edge{"ExponentSignOnly", "5.5e+"},
        Edge{"PointThenExponent", "5.e2"}, Edge{"ZeroMantissaHugeExponent", "0e99999"},
        Edge{"ExponentAboveLimit", "1e4933"}, Edge{"ExponentBelowLimit", "1e-4933"},
        Edge{"ExponentOverflowsDouble", "2e308"}, Edge{"ExponentMakesSubnormal", "5e-324"},
        // Not for the short path: the first character is no digit.
        Edge{"Empty", ""}, Edge{"PointFirst", ".5"}, Edge{"Sign", "-70"}, Edge{"Blank", " 5"},
        Edge{"SignedWord", "+INF"}),
    [](const auto& info) { return info.param.name; });

// Random texts of the characters that matter, of lengths around the short path's limit.
TEST(ShortPathRandomTexts, GiveTheGeneralPathsBits) {
    static constexpr char kAlphabet[] = "0000011111223456789...eE+-x ";
    std::mt19937_64 rng(16);
    std::uniform_int_distribution<int> length(0, 20);
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    int mismatches = 0;
    for (int k = 0; k < 2000000; ++k) {
        std::string text(static_cast<std::size_t>(length(rng)), ' ');
        for (char& c : text)
            c = kAlphabet[pick(rng)];
        if (text[0] == ' ' || text[0] == 'x') text[0] = '1';  // mostly texts the short path takes
        const auto same =
            SameDouble(ParseAnyMeasurementText(text), ParseMeasurementTextInline(text));
        if (!same && ++mismatches <= 10)
            ADD_FAILURE() << "text \"" << text << "\": " << same.message();
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
