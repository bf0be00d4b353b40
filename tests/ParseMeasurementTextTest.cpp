// The conversion of a typed measurement text to a number.

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "SameDouble.h"
#include "core/ParseMeasurementText.h"

using vertebra::ParseMeasurementText;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    // Becomes part of the GoogleTest name, so it must be letters and digits and must not repeat
    // within one instantiation.
    const char* name;
    // A C string, so it ends at its first NUL byte whatever follows in the literal.
    const char* text;
    double value;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Conversion : public ::testing::TestWithParam<Case> {};

// One body serves every table of Case below. A plain == would not do here: the NaN cases could
// never pass, and 0 in place of -0 would go unseen.
TEST_P(Conversion, GivesValue) {
    EXPECT_TRUE(SameDouble(GetParam().value, ParseMeasurementText(GetParam().text)))
        << "text \"" << GetParam().text << "\"";
}

// The forms an expert types.
INSTANTIATE_TEST_SUITE_P(
    TypedForms, Conversion,
    ::testing::Values(Case{"Integer", "23", 23}, Case{"Decimal", "55.6", 55.6},
                      Case{"ThreeDecimals", "0.001", 0.001}, Case{"PointFirst", ".5", 0.5},
                      Case{"PointLast", "5.", 5}, Case{"Thousand", "1000", 1000},
                      Case{"Exponent", "5.56e1", 55.6}, Case{"CapitalExponent", "1E3", 1000},
                      Case{"NegativeExponent", "556e-1", 55.6}, Case{"ExplicitPlus", "+55.6", 55.6},
                      Case{"Negative", "-70", -70}, Case{"NegativeZero", "-0", -0.0},
                      Case{"LeadingZeros", "000055.600", 55.6}),
    [](const auto& info) { return info.param.name; });

// Where the number ends, and texts that hold none.
INSTANTIATE_TEST_SUITE_P(
    NumberEnds, Conversion,
    ::testing::Values(
        Case{"CommaEndsNumber", "55,6", 55}, Case{"SecondPointEndsNumber", "1.2.3", 1.2},
        Case{"UnitAfterNumber", "70мм", 70}, Case{"SpaceInsideNumber", "7 0", 7},
        Case{"HexIsNotRead", "0x50", 0}, Case{"LettersFirst", "мм70", 0}, Case{"Empty", "", 0},
        Case{"BlanksOnly", " \t ", 0}, Case{"LoneSign", "-", 0},  // no digit: plain zero, not -0
        Case{"LonePoint", ".", 0}, Case{"SignAndPoint", "-.", 0},
        Case{"PointThenExponent", ".e5", 0},
        Case{"NonBreakingSpaceIsNotBlank",
             "\xC2\xA0"
             "5",
             0},
        Case{"Cp1251NonBreakingSpace",
             "\xA0"
             "5",
             0},
        Case{"NulEndsNumber",
             "5\0"
             "5",
             5},
        Case{"ExponentWithoutDigits", "5e", 5}, Case{"ExponentSignWithoutDigits", "5e+", 5},
        Case{"ExponentSignThenLetter", "5e-x", 5}, Case{"SecondExponentIgnored", "1e1e1", 10}),
    [](const auto& info) { return info.param.name; });

// Infinity and NaN are words only straight after an explicit sign, in capitals.
INSTANTIATE_TEST_SUITE_P(
    Words, Conversion,
    ::testing::Values(Case{"PlusInf", "+INF", kInf}, Case{"MinusInf", "-INF", -kInf},
                      Case{"InfWithTail", "+INFINITY and more", kInf},
                      Case{"PlusNan", "+NAN", std::numeric_limits<double>::quiet_NaN()},
                      Case{"MinusNan", "-NAN", std::numeric_limits<double>::quiet_NaN()},
                      Case{"BlanksThenNan", " \t+NAN", std::numeric_limits<double>::quiet_NaN()},
                      Case{"UnsignedInf", "INF", 0}, Case{"UnsignedNan", "NAN", 0},
                      Case{"SmallInf", "+inf", 0}, Case{"SmallNan", "-nan", 0},
                      Case{"ShortWord", "+IN", 0}, Case{"SpaceAfterSign", "+ INF", 0}),
    [](const auto& info) { return info.param.name; });

// Range: the written exponent's limits, then the double's.
INSTANTIATE_TEST_SUITE_P(
    Range, Conversion,
    ::testing::Values(
        Case{"TenThousand", "1e4", 10000}, Case{"AboveDoubleRange", "1e400", kInf},
        Case{"NegativeAboveRange", "-1e400", -kInf},
        Case{"LargestDouble", "1.7976931348623157e308", DBL_MAX},
        Case{"JustAboveLargestRoundsDown", "1.7976931348623158e308", DBL_MAX},
        Case{"HalfwayAboveLargest", "1.797693134862315808e308", kInf},
        Case{"BelowDoubleRange", "1e-400", 0},
        Case{"SmallestSubnormal", "4.9406564584124654e-324", 4.9406564584124654e-324},
        Case{"JustBelowHalfSmallestSubnormal", "2.4703282292062327e-324", 0},
        Case{"JustAboveHalfSmallestSubnormal", "2.4703282292062328e-324", 4.9406564584124654e-324},
        Case{"SmallestNormal", "2.2250738585072014e-308", DBL_MIN},
        Case{"WrittenExponentAtLimit", "1e4932", kInf},
        Case{"WrittenExponentAboveLimit", "1e4933", kInf},
        Case{"SmallMantissaAboveLimit", "0.0000001e4933", kInf},  // the written exponent decides
        Case{"ZeroMantissaAboveLimit", "0e4933", 0},
        Case{"NegativeZeroAboveLimit", "-0e99999", -0.0},
        Case{"NegativeAboveLimit", "-1e4933", -kInf},
        Case{"WrittenExponentAtLowerLimit", "1e-4932", 0},
        Case{"LargeMantissaBelowLimit", "1000000e-4933", 0},
        Case{"NegativeBelowLimit", "-5e-4933", -0.0},
        Case{"HugeExponentDigits", "1e000000000000000000000000000000000002", 100},
        Case{"EndlessExponent", "1e99999999999999999999999999999999999999", kInf}),
    [](const auto& info) { return info.param.name; });

// Only the first 19 significant digits count; the others move the point.
INSTANTIATE_TEST_SUITE_P(
    LongMantissas, Conversion,
    ::testing::Values(
        Case{"NineteenDigits", "1234567890123456789", 1234567890123456789.0},
        Case{"ManyNinesNearestDouble", "55.59999999999999999999", 55.6},
        // 2^60 + 128 lies halfway between two doubles: the dropped ".9" would have tipped it up.
        Case{"TwentiethDigitDroppedNotRounded", "1152921504606847104.9", 0x1p60},
        Case{"DroppedIntegerDigitsMovePoint", "12345678901234567890123", 1.2345678901234568e22},
        Case{"LeadingZerosDoNotCount", "0.000000000000000000001234567890123456789999",
             1.2345678901234568e-21},
        Case{"TrailingZerosBeyondNineteen", "55.600000000000000000000000", 55.6}),
    [](const auto& info) { return info.param.name; });

// The expected value is that of the same text without blanks. The empty entry leaves a text of
// three blanks alone, which must read like the empty text.
TEST(ConversionWhiteSpace, LeadingBlankOfEveryKindIsSkipped) {
    for (const char* text : {"55.6", "70мм", "+INF", "-1e3", "", "0.001"}) {
        const double plain = ParseMeasurementText(text);
        for (char blank : {'\t', '\n', '\v', '\f', '\r', ' '}) {
            const std::string padded = std::string(3, blank) + text;
            EXPECT_TRUE(SameDouble(plain, ParseMeasurementText(padded)))
                << "text \"" << text << "\" after character " << int(blank);
        }
    }
}

// Every value with up to three decimals in (0, 1000] is the double nearest to it, which is what
// the C library's correctly rounded conversion gives.
TEST(ConversionExactness, EveryThreeDecimalValueUpToThousandIsNearestDouble) {
    char text[32];
    int mismatches = 0;
    for (int k = 1; k <= 1000000; ++k) {
        // The padding to three digits keeps the value right: k = 1001 gives "1.001", where an
        // unpadded remainder would give "1.1".
        std::snprintf(text, sizeof text, "%d.%03d", k / 1000, k % 1000);
        // strtod takes its decimal separator from the current C locale, so this comparison needs
        // one with a full stop.
        const double expected = std::strtod(text, nullptr);
        // The count goes up on a mismatch alone and goes on past ten, so a broad failure prints
        // ten texts and the final check still shows the total.
        if (!SameDouble(expected, ParseMeasurementText(text)) && ++mismatches <= 10) {
            ADD_FAILURE() << "text " << text;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The spellings move the point, the exponent or the zeros but keep the value. The last one fills
// all 19 significant digits: 5560000000000000000 is 5.56e18, and e-17 brings it back to 55.6.
TEST(ConversionExactness, OtherSpellingsOfTheSameValueAgree) {
    const double value = ParseMeasurementText("55.6");
    for (const char* text : {"55.60", "055.6", "5.56e1", "0.556e2", "556e-1", "55600e-3", "+55.6",
                             "55.6e0", "55.6e+0", "5560000000000000000e-17"}) {
        EXPECT_TRUE(SameDouble(value, ParseMeasurementText(text))) << text;
    }
}

// Under a locale whose decimal separator is a comma the full stop is still the point.
TEST(ConversionLocale, CommaLocaleChangesNothing) {
#ifdef _WIN32
    // setlocale returns null when the system lacks the locale. Stopping here keeps the test from
    // passing under a locale with a full stop, where it would show nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "Russian_Russia.1251"), nullptr);
#else
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
        << "the test set-up generates ru_RU.UTF-8 under LOCPATH";
#endif
    // Checks that the locale really has a comma, since the rest of the test rests on that.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    char text[32];
    int mismatches = 0;
    // A step of 7 covers 142858 of the million values, with changing last digits.
    for (int k = 1; k <= 1000000; k += 7) {
        std::snprintf(text, sizeof text, "%d.%03d", k / 1000, k % 1000);
        // Built from integers because strtod would now expect a comma. The quotient and the sum
        // are each rounded, so the result can miss the nearest double by a little; hence the
        // tolerance below instead of an exact comparison.
        const double expected = (k / 1000) + (k % 1000) / 1000.0;
        const double got = ParseMeasurementText(text);
        if (std::abs(got - expected) > 1e-9 && ++mismatches <= 10) ADD_FAILURE() << text;
    }
    EXPECT_TRUE(SameDouble(55.0, ParseMeasurementText("55,6")));
    // The locale belongs to the whole process, and strtod and strtold in other tests depend on it.
    // The checks in and after the loop are not ASSERTs, so a mismatch does not skip this line.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(mismatches, 0);
}

// Each text puts its 1048576 repeated characters in a different place: integer digits, zeros after
// the point, leading blanks, no number at all, and a tail after the number. The long zeros make
// the value 10^-1048577, far below the smallest double, hence 0.
TEST(ConversionLongText, MegabyteTextsAreReadWhole) {
    const std::size_t mega = 1 << 20;
    EXPECT_TRUE(SameDouble(kInf, ParseMeasurementText(std::string(mega, '7'))));
    EXPECT_TRUE(SameDouble(0.0, ParseMeasurementText("0." + std::string(mega, '0') + "1")));
    EXPECT_TRUE(SameDouble(5.0, ParseMeasurementText(std::string(mega, ' ') + "5")));
    EXPECT_TRUE(SameDouble(0.0, ParseMeasurementText(std::string(mega, 'x'))));
    EXPECT_TRUE(SameDouble(12.0, ParseMeasurementText("12" + std::string(mega, 'x'))));
    // Digits after the point beyond the nineteenth do not count, however many there are.
    EXPECT_TRUE(SameDouble(ParseMeasurementText("1.234567890123456789"),
                           ParseMeasurementText("1.234567890123456789" + std::string(mega, '9'))));
}

}  // namespace

#if LDBL_MANT_DIG == 64
namespace {

// The x87 unit's extended format computes exactly what the conversion specifies: M times or
// divided by a power of ten with a 64-bit significand, then rounded to a double. The texts are
// written from a chosen M and decimal exponent, so the reference does not parse them at all.
double X87Reference(std::uint64_t m, int d, bool negative) {
    // Holds 10^|d|; the sign of d decides further down whether to multiply or divide by it.
    long double power = 1;
    // 10^n is 5^n times a power of two, so only 5^n has to fit the 64-bit significand: 5^27 does,
    // 5^28 does not. Up to 27 no step of the loop rounds.
    if (std::abs(d) <= 27) {
        for (int i = 0; i < std::abs(d); ++i)
            power *= 10;  // exact: 10^27 < 2^64 * 2^27
    } else {
        // glibc rounds this once, correctly, to 64 bits.
        power = std::strtold(("1e" + std::to_string(std::abs(d))).c_str(), nullptr);
    }
    // A negative d divides, because 10^-n has no exact binary form and multiplying by it would
    // bring in one more rounding. M itself converts exactly, as a 64-bit integer fits the
    // significand.
    const long double v =
        d >= 0 ? static_cast<long double>(m) * power : static_cast<long double>(m) / power;
    // This is a second rounding, after the one to 64 bits, so the result may differ from the
    // double nearest to the decimal value. Both steps must stay, or the reference would compute
    // something else than the conversion specifies.
    const double r = static_cast<double>(v);
    return negative ? -r : r;
}

// The text together with the numbers it was written from: m holds at most its first 19 significant
// digits, and d is the power of ten that belongs to m, not the exponent written in the text.
struct GeneratedText {
    std::string text;
    std::uint64_t m = 0;
    int d = 0;
    bool negative = false;
};

// A text with random digits (some beyond the nineteenth), point, leading zeros, sign and
// exponent spelling, whose value is M * 10^d.
GeneratedText Generate(std::mt19937_64& rng, int d) {
    // Both bounds are included, so pick(0, 3) == 0 holds for about one text in four.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    GeneratedText g;
    g.d = d;
    const int length = pick(0, 3) == 0 ? pick(20, 30) : pick(1, 19);
    // The first digit is 1 to 9. A zero here would not count as significant, and m would then be
    // built from the wrong 19 digits.
    std::string digits(1, static_cast<char>('1' + pick(0, 8)));
    for (int i = 1; i < length; ++i)
        digits += static_cast<char>('0' + pick(0, 9));
    const int kept = std::min(length, 19);
    // Nineteen nines are still below 2^64, about 1.8e19, so m cannot overflow; a twentieth digit
    // could make it.
    for (int i = 0; i < kept; ++i)
        g.m = g.m * 10 + static_cast<std::uint64_t>(digits[i] - '0');

    // The number of digits before the point, from none to all of them. Extra zeros after the point
    // are added only when there are none before it, since otherwise they would stand between
    // significant digits and change m.
    const int integerDigits = pick(0, length);
    const int leadingZeros = integerDigits == 0 ? pick(0, 3) : 0;
    // The digits and point alone are worth m * 10^shift. Integer digits past the nineteenth raise
    // it: 22 of them give +3. Zeros after the point and kept decimals lower it: "12.345" gives -3,
    // ".00123" gives -2 - 3 = -5.
    const int shift =
        std::max(0, integerDigits - 19) - leadingZeros - std::max(0, kept - integerDigits);
    // The written exponent makes up the difference to d. For "12.345" and d = -1 it is -1 + 3 = 2,
    // and "12.345e2" is 12345 * 10^-1.
    const int written = d - shift;

    g.negative = pick(0, 3) == 0;
    if (g.negative)
        g.text += '-';
    else if (pick(0, 5) == 0)
        g.text += '+';
    // Gives both ".5" and "0.5" forms; the zero is not significant and leaves m as it is.
    if (integerDigits == 0 && pick(0, 1) == 0) g.text += '0';
    g.text += digits.substr(0, integerDigits);
    // The point is required when digits remain for after it. Otherwise about one text in four ends
    // its digits with a bare point, as in "123.", and the substr from the end is empty.
    if (integerDigits < length || pick(0, 3) == 0) {
        g.text += '.';
        g.text += std::string(leadingZeros, '0');
        g.text += digits.substr(integerDigits);
    }
    // A zero exponent may be left out; about one time in five it is written all the same, as "e0".
    if (written != 0 || pick(0, 4) == 0) {
        g.text += pick(0, 1) ? 'e' : 'E';
        // to_string writes the minus itself, so only the optional plus is added here.
        if (written >= 0 && pick(0, 1)) g.text += '+';
        g.text += std::to_string(written);
    }
    // The unit must end the number without changing it, whether it follows a digit, a bare point
    // or an exponent.
    if (pick(0, 4) == 0) g.text += "мм";
    return g;
}

// Draws d evenly from the given range, both ends included, and compares the parser with the
// reference bit of text by bit of text. The fixed seed repeats the same texts on each run with the
// same standard library.
void CompareWithX87(int lowestD, int highestD, int count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    int mismatches = 0;
    for (int i = 0; i < count; ++i) {
        const int d = std::uniform_int_distribution<int>(lowestD, highestD)(rng);
        const GeneratedText g = Generate(rng, d);
        const double expected = X87Reference(g.m, g.d, g.negative);
        const auto same = SameDouble(expected, ParseMeasurementText(g.text));
        if (!same && ++mismatches <= 10)
            ADD_FAILURE() << "text " << g.text << ": " << same.message();
    }
    EXPECT_EQ(mismatches, 0) << "of " << count;
}

TEST(ConversionAgainstX87, ExactPowersOfTen) {
    // The bounds match the loop in X87Reference, where the power is exact, so the extended result
    // is rounded just once before it becomes a double.
    CompareWithX87(-27, 27, 2000000, 20261211);
}

TEST(ConversionAgainstX87, RoundedPowersOfTenAcrossTheDoubleRange) {
    // Both ends go past the double's range: at d = -345 even a 19-digit M stays below 1e-326 and
    // becomes zero, and at d = 310 even M = 1 becomes infinity. Between them lie the subnormals
    // and the powers that strtold rounds.
    CompareWithX87(-345, 310, 500000, 4932);
}

}  // namespace
#endif

namespace {

// Which part of a text makes the number, as the window tells the expert.
struct ReadingCase {
    const char* name;
    const char* text;
    // Offsets count bytes, not characters, and end is one past the last byte. An empty range need
    // not stand at 0: three blanks alone give 3 and 3.
    std::size_t begin, end;  // the number's bytes; begin == end: no number
};
void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << c.name;
}

class Reading : public ::testing::TestWithParam<ReadingCase> {};

// The value is compared with ParseMeasurementText, not with a listed number, so the two functions
// cannot drift apart unnoticed.
TEST_P(Reading, NumberPartAndTheSameValue) {
    const ReadingCase& c = GetParam();
    const vertebra::MeasurementReading reading = vertebra::ReadMeasurementText(c.text);
    EXPECT_EQ(reading.numberBegin, c.begin);
    EXPECT_EQ(reading.numberEnd, c.end);
    EXPECT_TRUE(SameDouble(ParseMeasurementText(c.text), reading.value));
}

// The range includes the sign and the exponent but no leading blanks: " \t70" gives 2 to 4. For
// "+INFINITY" it stops after the sign and three letters, at 4.
INSTANTIATE_TEST_SUITE_P(
    Texts, Reading,
    ::testing::Values(
        ReadingCase{"Plain", "55.6", 0, 4}, ReadingCase{"CommaEndsIt", "62,9", 0, 2},
        ReadingCase{"UnitAfter", "70мм", 0, 2},
        ReadingCase{"BlanksBeforeAreNotTheNumber", " \t70", 2, 4},
        ReadingCase{"BlankInside", "7 0", 0, 1}, ReadingCase{"SecondPoint", "1.2.3", 0, 3},
        ReadingCase{"ExponentWithSignAndDigits", "5.56e+01x", 0, 8},
        // An exponent letter without digits still belongs to the number.
        ReadingCase{"ExponentLetterAlone", "5e", 0, 2},
        ReadingCase{"ManyExponentDigits", "1e99999 мм", 0, 7}, ReadingCase{"Signed", "-70", 0, 3},
        ReadingCase{"Infinity", "+INFINITY", 0, 4}, ReadingCase{"NotANumber", "-NAN", 0, 4},
        ReadingCase{"Empty", "", 0, 0}, ReadingCase{"BlanksOnly", "   ", 3, 3},
        ReadingCase{"LettersFirst", "мм70", 0, 0}, ReadingCase{"LoneSign", "+", 0, 0},
        ReadingCase{"LonePoint", ".", 0, 0}, ReadingCase{"SmallLettersInf", "+inf", 0, 0},
        ReadingCase{"HexIsAZero", "0x50", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Whether the expert is told that only a part of the text was graded.
struct PartCase {
    const char* name;
    const char* text;
    vertebra::GradedPart part;
};
void PrintTo(const PartCase& c, std::ostream* os) {
    *os << c.name;
}

class Part : public ::testing::TestWithParam<PartCase> {};

TEST_P(Part, OfTheTextGraded) {
    const PartCase& c = GetParam();
    // The reading says where the number ends, and the text itself is needed to see what follows
    // it.
    EXPECT_EQ(vertebra::PartGraded(c.text, vertebra::ReadMeasurementText(c.text)), c.part);
}

using enum vertebra::GradedPart;
// A comma counts only straight after the number. In "62,9" the number ends at byte 2, where the
// comma stands; in "62 ,9" a blank stands there and more follows, so it is UpToOther. Blanks alone
// after the number still leave the whole text graded. With no number before it, as in ",5", a
// comma gives NoNumber.
INSTANTIATE_TEST_SUITE_P(
    Texts, Part,
    ::testing::Values(
        PartCase{"Plain", "55.6", WholeText}, PartCase{"BlanksAround", " \t55.6 \r\n", WholeText},
        PartCase{"Exponent", "5.56e1", WholeText},
        // Beyond the double range, but every character is the number's.
        PartCase{"Huge", "1e400", WholeText},
        // No text is no value, not a text without a number.
        PartCase{"Empty", "", WholeText}, PartCase{"Comma", "62,9", UpToComma},
        PartCase{"CommaAfterBlank", "62 ,9", UpToOther},
        PartCase{"TrailingComma", "62,", UpToComma}, PartCase{"Unit", "70мм", UpToOther},
        PartCase{"SecondPoint", "82.9.1", UpToOther}, PartCase{"BlankInside", "7 0", UpToOther},
        PartCase{"InfinityAndMore", "+INF мм", UpToOther},
        PartCase{"LettersFirst", "мм70", NoNumber}, PartCase{"BlanksOnly", "   ", NoNumber},
        PartCase{"LoneSign", "+", NoNumber}, PartCase{"LeadingComma", ",5", NoNumber}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
