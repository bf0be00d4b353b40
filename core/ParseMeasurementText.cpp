#include "core/ParseMeasurementText.h"

#include <cstdint>
#include <iterator>
#include <limits>

#include "core/ExtendedArithmetic.h"
#include "core/ParseMeasurementTextInline.h"

namespace vertebra {

namespace {

constexpr int kSignificantDigits = 19;  // 10^19 - 1 < 2^64
constexpr std::int64_t kExponentLimit = 4932;
// Beyond these decimal exponents every M (1 <= M < 10^19) gives infinity, or zero.
constexpr std::int64_t kOverflowExponent = 309;
constexpr std::int64_t kUnderflowExponent = -extended::MaxPowerOfTen - 1;

#if defined(__FAST_MATH__)
#error "the conversion relies on correctly rounded division; build without -ffast-math"
#endif

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};
constexpr std::uint64_t kExactDoubleLimit = std::uint64_t{1} << 53;

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

double Signed(double magnitude, bool negative) {
    return negative ? -magnitude : magnitude;
}

// m * 10^decimalExponent for m > 0, rounded as the header describes.
double Scale(std::uint64_t m, std::int64_t decimalExponent, bool negative) {
    // Fast paths for the usual texts, giving the same bits as the general one. A quotient by
    // 10^k, k <= 4, of an exact M never needs the double rounding: the binary expansion of a/5^k
    // holds no run of ten equal bits for such k (its fractional parts r/5^k, 0 < r < 5^k <= 625,
    // never come within 2^-10 of an integer), so the 64-bit intermediate can never land on a
    // midpoint between doubles, and one correctly rounded division gives it. A product that fits
    // 64 bits is exact, so only the final rounding remains, which the conversion to double does.
    if (decimalExponent < 0 && decimalExponent >= -detail::kExactDivisionDigits &&
        m < kExactDoubleLimit) {
        return Signed(static_cast<double>(static_cast<std::int64_t>(m)) /
                          detail::kExactPowersOfTen[-decimalExponent],
                      negative);
    }
    if (decimalExponent >= 0 &&
        decimalExponent < static_cast<std::int64_t>(std::size(kPowersOfTen)) &&
        m <= std::numeric_limits<std::uint64_t>::max() / kPowersOfTen[decimalExponent]) {
        return Signed(static_cast<double>(m * kPowersOfTen[decimalExponent]), negative);
    }
    if (decimalExponent >= kOverflowExponent) {
        return Signed(std::numeric_limits<double>::infinity(), negative);
    }
    if (decimalExponent <= kUnderflowExponent) return Signed(0.0, negative);
    return extended::ToDouble(extended::ScaleByPowerOfTen(m, static_cast<int>(decimalExponent)),
                              negative);
}

// The written exponent after the letter at p, up to where further digits cannot change the
// outcome.
std::int64_t WrittenExponent(const char* p, const char* end) {
    ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::int64_t written = 0;
    for (; p != end && IsDigit(*p) && written <= kExponentLimit; ++p) {
        written = written * 10 + (*p - '0');
    }
    return negative ? -written : written;
}

// M with the exponent the point and dropped digits add (`shift`) and the written one.
double Finish(std::uint64_t m, std::int64_t shift, std::int64_t written, bool negative) {
    if (m == 0 || written < -kExponentLimit) return Signed(0.0, negative);
    if (written > kExponentLimit) return Signed(std::numeric_limits<double>::infinity(), negative);
    return Scale(m, shift + written, negative);
}

// The text read one character at a time: the value, and where the number begins and ends.
struct Reading {
    double value;
    const char* numberBegin;
    const char* numberEnd;  // numberBegin when no number was found
};

Reading Read(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p != end && IsSpace(*p))
        ++p;
    const char* const begin = p;

    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        if (end - p >= 3) {
            const std::string_view word(p, 3);
            if (word == "INF")
                return {Signed(std::numeric_limits<double>::infinity(), negative), begin, p + 3};
            if (word == "NAN")
                return {Signed(std::numeric_limits<double>::quiet_NaN(), negative), begin, p + 3};
        }
    }

    std::uint64_t m = 0;
    int significant = 0;
    std::int64_t shift = 0;  // decimal exponent that the point position and dropped digits add
    bool anyDigit = false;
    bool point = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (IsDigit(c)) {
            anyDigit = true;
            if (significant < kSignificantDigits) {
                if (m != 0 || c != '0') {
                    m = m * 10 + static_cast<std::uint64_t>(c - '0');
                    ++significant;
                }
                if (point) --shift;
            } else if (!point) {
                ++shift;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return {0.0, begin, begin};

    std::int64_t written = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        written = WrittenExponent(p, end);
        // The exponent's letter, sign and every digit belong to the number.
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        while (p != end && IsDigit(*p))
            ++p;
    }
    return {Finish(m, shift, written, negative), begin, p};
}

}  // namespace

namespace detail {

double ParseAnyMeasurementText(std::string_view text) noexcept {
    return Read(text).value;
}

double ParseExponentAndScale(const char* letter, const char* end, std::uint64_t m,
                             std::ptrdiff_t fraction) noexcept {
    return Finish(m, -fraction, WrittenExponent(letter, end), false);
}

double DivideByPowerOfTen(std::uint64_t m, std::ptrdiff_t fraction) noexcept {
    return Finish(m, -fraction, 0, false);
}

}  // namespace detail

double ParseMeasurementText(std::string_view text) noexcept {
    return detail::ParseMeasurementTextInline(text);
}

MeasurementReading ReadMeasurementText(std::string_view text) noexcept {
    const Reading reading = Read(text);
    return {reading.value, static_cast<std::size_t>(reading.numberBegin - text.data()),
            static_cast<std::size_t>(reading.numberEnd - text.data())};
}

GradedPart PartGraded(std::string_view text, const MeasurementReading& reading) noexcept {
    if (text.empty()) return GradedPart::WholeText;
    if (reading.numberEnd == reading.numberBegin) return GradedPart::NoNumber;
    std::size_t rest = reading.numberEnd;
    if (rest < text.size() && text[rest] == ',') return GradedPart::UpToComma;
    while (rest < text.size() && IsSpace(text[rest]))
        ++rest;
    return rest == text.size() ? GradedPart::WholeText : GradedPart::UpToOther;
}

}  // namespace vertebra
