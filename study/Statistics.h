#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/Grade.h"

namespace vertebra {

// A share k / n with its 95 % Wilson score interval (z = 1.959963984540054), clamped to [0, 1]
// against rounding; nothing when n is 0. 0 of n gives low 0, n of n high 1.
struct Proportion {
    double share;
    double low;
    double high;
};
std::optional<Proportion> WilsonInterval(long k, long n);

// Cohen's kappa with linear weights, 1 - |i - j| / 4, for pairs graded into the five grades
// (counts[first][second], in grade order ДЖ < ВЖ < НП < ВМ < ДМ). Computed from whole numbers:
// nothing when there is no pair or the agreement expected by chance is already complete (both
// gradings put every pair into the same one grade).
using GradePairCounts = std::array<std::array<long, GradeCount>, GradeCount>;
std::optional<double> LinearWeightedKappa(const GradePairCounts& counts);

// A number as the study's tables write it: four decimals, rounded to nearest, the full stop or,
// with `comma`, the comma; a negative number with the ASCII minus, one that rounds to zero as
// "0.0000". Never reads a locale.
//   0.125 -> "0.1250"    -3.14159 -> "-3.1416"    -0.00001 -> "0.0000"    2 (comma) -> "2,0000"
std::string FormatDecimal(double value, bool comma);

// FormatDecimal of the value, or the empty text for nothing.
std::string FormatDecimal(const std::optional<double>& value, bool comma);

}  // namespace vertebra
