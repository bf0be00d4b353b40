#include "core/AssessMeasurements.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "core/ParseMeasurementTextInline.h"
#include "core/ThresholdTable.h"

namespace vertebra {

std::array<double, MeasurementCount> Measurements{};
std::array<std::string_view, MeasurementCount> GradeCodes{};

namespace {

// A value's position in its row is how many of the row's six bounds (the lower end, the four cut
// points, the upper end) lie below it. While each row's intervals ascend and adjoin, only one can
// hold x, GradeOf's search passes every interval below it and finds that one, and the position
// tells it: 0 and 6 lie outside the row, g + 1 is grade g. No bound lies below a NaN.
constexpr int kBoundCount = GradeCount + 1;

constexpr bool RowsAscendAndAdjoin() {
    for (const ThresholdRow& row : ThresholdTable) {
        for (std::size_t g = 0; g < GradeCount; ++g) {
            if (!(row[2 * g] < row[2 * g + 1])) return false;
            if (g + 1 < GradeCount && row[2 * g + 1] != row[2 * g + 2]) return false;
        }
    }
    return true;
}
static_assert(RowsAscendAndAdjoin(), "grading by position needs ascending, adjoining intervals");
static_assert(MeasurementCount % 2 == 0, "measurements are graded two at a time");

// The bounds by column, kBounds[b][i] for measurement i + 1, so that one bound of two neighbouring
// rows lies together.
using BoundColumns = std::array<std::array<double, MeasurementCount>, kBoundCount>;

constexpr BoundColumns MakeBoundColumns() {
    BoundColumns columns{};
    for (int i = 0; i < MeasurementCount; ++i) {
        columns[0][i] = ThresholdTable[i][0];
        for (std::size_t g = 0; g < GradeCount; ++g)
            columns[g + 1][i] = ThresholdTable[i][2 * g + 1];
    }
    return columns;
}

alignas(16) constexpr BoundColumns kBounds = MakeBoundColumns();

constexpr std::array<Grade, kBoundCount + 1> kGradeAt = {
    gdNone, gdCertainlyFemale, gdProbablyFemale, gdUndetermined, gdProbablyMale, gdCertainlyMale,
    gdNone};

constexpr std::array<std::string_view, kBoundCount + 1> MakeDisplayStrings() {
    std::array<std::string_view, kBoundCount + 1> strings{};
    for (std::size_t position = 0; position < strings.size(); ++position)
        strings[position] = GradeDisplayString(kGradeAt[position]);
    return strings;
}

constexpr std::array<std::string_view, kBoundCount + 1> kDisplayAt = MakeDisplayStrings();

// The counts by position, one byte each (at most sixteen), added up in one word.
constexpr std::array<std::uint64_t, kBoundCount + 1> MakeCountUnits() {
    std::array<std::uint64_t, kBoundCount + 1> units{};
    for (std::size_t position = 0; position < units.size(); ++position)
        units[position] = std::uint64_t{1} << (8 * position);
    return units;
}

constexpr std::array<std::uint64_t, kBoundCount + 1> kCountUnit = MakeCountUnits();

std::size_t PositionAt(int i, double x) {
    std::size_t below = 0;
    for (int b = 0; b < kBoundCount; ++b)
        below += x > kBounds[b][i] ? 1 : 0;
    return below;
}

#if defined(__GNUC__)
// Two measurements at a time in one vector register; a comparison gives -1 per lane where true.
typedef double DoublePair __attribute__((vector_size(2 * sizeof(double))));
#endif

}  // namespace

int GradeCounts::Total() const {
    return std::accumulate(counts.begin(), counts.end(), 0);
}

Grade GradeOf(int number, double x) {
    // Comparing a NaN is an invalid operation; it fails at the first comparison.
    if (std::isnan(x)) throw FloatingPointError();
    return kGradeAt[PositionAt(number - 1, x)];
}

GradeCounts AssessMeasurements(const MeasurementTexts& texts) {
    // Each pair is graded as soon as it is converted; only a NaN, which ends the grading,
    // departs from converting all first and grading in order.
    std::uint64_t counts = 0;
    int i = 0;
    for (; i < MeasurementCount; i += 2) {
        const double x0 = detail::ParseMeasurementTextInline(texts[i]);
        const double x1 = detail::ParseMeasurementTextInline(texts[i + 1]);
        Measurements[i] = x0;
        Measurements[i + 1] = x1;
#if defined(__GNUC__)
        const DoublePair x = {x0, x1};
        auto below = x != x;
        if (below[0] != 0 || below[1] != 0) [[unlikely]]
            break;
#pragma GCC unroll 6
        for (int b = 0; b < kBoundCount; ++b) {
            DoublePair bound;
            std::memcpy(&bound, &kBounds[b][i], sizeof bound);
            below -= x > bound;
        }
        const auto p0 = static_cast<std::size_t>(below[0]);
        const auto p1 = static_cast<std::size_t>(below[1]);
#else
        if (std::isnan(x0) || std::isnan(x1)) break;
        const std::size_t p0 = PositionAt(i, x0);
        const std::size_t p1 = PositionAt(i + 1, x1);
#endif
        GradeCodes[i] = kDisplayAt[p0];
        GradeCodes[i + 1] = kDisplayAt[p1];
        counts += kCountUnit[p0] + kCountUnit[p1];
    }
    if (i < MeasurementCount) [[unlikely]] {
        if (!std::isnan(Measurements[i]))
            GradeCodes[i] = kDisplayAt[PositionAt(i, Measurements[i])];
        for (int k = i + 2; k < MeasurementCount; ++k)
            Measurements[k] = detail::ParseMeasurementTextInline(texts[k]);
        throw FloatingPointError();
    }

    GradeCounts result;
    for (std::size_t g = 0; g < GradeCount; ++g)
        result.counts[g] = static_cast<int>((counts >> (8 * (g + 1))) & 0xff);
    return result;
}

}  // namespace vertebra
