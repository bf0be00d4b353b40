/*
 * Turns counts into the figures a table prints, and those figures into text. WilsonInterval gives
 * a share its bounds and LinearWeightedKappa rates how far two gradings agree; both answer with
 * nothing where the figure is undefined, and FormatDecimal makes an empty cell of that. The
 * functions share no state and need no order of calls.
 */
#include "study/Statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vertebra {

std::optional<Proportion> WilsonInterval(long k, long n) {
    if (n <= 0) return std::nullopt;
    constexpr double z = 1.959963984540054;
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(k) / nn;
    const double z2 = z * z;
    const double denominator = 1 + z2 / nn;
    const double centre = (p + z2 / (2 * nn)) / denominator;
    const double half = z / denominator * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    Proportion result{p, std::clamp(centre - half, 0.0, 1.0), std::clamp(centre + half, 0.0, 1.0)};
    // On paper centre and half are equal at k = 0 (both about 0.1388 for n = 10), but rounding can
    // leave a tiny remainder, so the end is set exactly.
    if (k == 0) result.low = 0;
    if (k == n) result.high = 1;
    return result;
}

std::optional<double> LinearWeightedKappa(const GradePairCounts& counts) {
    // With weights (4 - |i - j|) / 4 and all counts whole, observed and chance agreement times
    // 4 n² are whole numbers: kappa = (observed - chance) / (4 n² - chance).
    constexpr long long kSteps = GradeCount - 1;
    long long n = 0;
    std::array<long long, GradeCount> rows{};
    std::array<long long, GradeCount> columns{};
    long long observed = 0;
    for (std::size_t i = 0; i < GradeCount; ++i) {
        for (std::size_t j = 0; j < GradeCount; ++j) {
            const long long c = counts[i][j];
            // The larger index goes first because both are unsigned: 1 - 3 would wrap around.
            const long long weight = kSteps - (i > j ? i - j : j - i);
            n += c;
            rows[i] += c;
            columns[j] += c;
            observed += weight * c;
        }
    }
    if (n == 0) return std::nullopt;
    // Sums of products up to 4 n²: exact while n is below 1.5 billion.
    long long chance = 0;
    for (std::size_t i = 0; i < GradeCount; ++i) {
        for (std::size_t j = 0; j < GradeCount; ++j) {
            const long long weight = kSteps - (i > j ? i - j : j - i);
            chance += weight * rows[i] * columns[j];
        }
    }
    const long long all = kSteps * n * n;
    if (chance == all) return std::nullopt;
    // Pairs (0, 0) and (0, 4): observed 4, n 2, chance 8, all 16, so kappa = (4 * 2 - 8) / (16 -
    // 8) = 0.
    return static_cast<double>(observed * n - chance) / static_cast<double>(all - chance);
}

std::string FormatDecimal(double value, bool comma) {
    if (!std::isfinite(value)) return {};
    // The largest double has 309 digits before the point; sign, point and four decimals still fit.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    if (text == "-0.0000") text = "0.0000";
    if (comma) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string FormatDecimal(const std::optional<double>& value, bool comma) {
    return value ? FormatDecimal(*value, comma) : std::string{};
}

}  // namespace vertebra
