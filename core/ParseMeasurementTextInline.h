#pragma once

// ParseMeasurementText's path for the texts experts type, inline so that the assessment converts
// its sixteen texts without a call each. The conversion and the assessment include it; everything
// else calls ParseMeasurementText.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vertebra::detail {

// Defined with ParseMeasurementText.
// Any text, read one character at a time.
double ParseAnyMeasurementText(std::string_view text) noexcept;
// A text read up to its exponent letter, at `letter`, into M and the number of digits after the
// point.
double ParseExponentAndScale(const char* letter, const char* end, std::uint64_t m,
                             std::ptrdiff_t fraction) noexcept;
// M / 10^fraction for fraction > 4.
double DivideByPowerOfTen(std::uint64_t m, std::ptrdiff_t fraction) noexcept;

// Sixteen characters hold at most sixteen digits, so that none is dropped from M, M < 10^16 < 2^63
// and, with a point, M < 10^15 < 2^53.
inline constexpr std::size_t kShortTextLength = 16;
inline constexpr std::ptrdiff_t kExactDivisionDigits = 4;
inline constexpr double kExactPowersOfTen[kExactDivisionDigits + 1] = {1, 10, 100, 1000, 10000};

// The digit's value, or a number above 9 for any other character.
constexpr unsigned DigitValue(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

inline double ParseMeasurementTextInline(std::string_view text) noexcept {
    const std::size_t n = text.size();
    if (n - 1 >= kShortTextLength) [[unlikely]]
        return n == 0 ? 0.0 : ParseAnyMeasurementText(text);
    // Blanks, a sign or a point first take the general path.
    const char* const end = text.data() + n;
    std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(n);
    std::uint64_t m = DigitValue(end[i]);
    if (m > 9) [[unlikely]]
        return ParseAnyMeasurementText(text);

    // One loop for the digits on both sides of the point, counted up to the text's end at 0;
    // unrolled, a short text's digits follow each other without a taken jump.
    std::ptrdiff_t point = 0;
#if defined(__GNUC__)
#pragma GCC unroll 2
#endif
    while (++i != 0) {
        const unsigned digit = DigitValue(end[i]);
        if (digit <= 9) [[likely]] {
            m = m * 10 + digit;
            continue;
        }
        if (end[i] == '.' && point == 0) {
            point = i;
            continue;
        }
        if ((end[i] | 0x20) == 'e') [[unlikely]]
            return ParseExponentAndScale(end + i, end, m, point == 0 ? 0 : i - point - 1);
        break;
    }
    const std::ptrdiff_t fraction = point == 0 ? 0 : i - point - 1;

    // The general path's two fast rules (see Scale in ParseMeasurementText.cpp), whose
    // conditions the length guarantees: an integer M is converted exactly once, and M < 2^53 over
    // 10^k, k <= 4, takes one correctly rounded division. M = 0 gives +0 either way.
    if (fraction == 0) return static_cast<double>(static_cast<std::int64_t>(m));
    if (fraction <= kExactDivisionDigits) [[likely]]
        return static_cast<double>(static_cast<std::int64_t>(m)) / kExactPowersOfTen[fraction];
    return DivideByPowerOfTen(m, fraction);
}

}  // namespace vertebra::detail
