#include "core/ThresholdTable.h"

#include <charconv>

namespace vertebra {

std::string BoundsText(int number) {
    std::string text(GradeCode(gdCertainlyFemale));
    for (int g = gdProbablyFemale; g <= gdCertainlyMale; ++g) {
        char cut[32];
        const auto end =
            std::to_chars(cut, cut + sizeof cut, Bounds(number, static_cast<Grade>(g)).lo).ptr;
        text += " ≤ ";
        text.append(cut, end);
        text += " < ";
        text += GradeCode(static_cast<Grade>(g));
    }
    return text;
}

std::string ThresholdTableRows() {
    std::string rows;
    for (int n = 1; n <= MeasurementCount; ++n) {
        rows += std::to_string(n);
        for (double bound : ThresholdTable[n - 1]) {
            char text[32];
            rows += '\t';
            rows.append(text, std::to_chars(text, text + sizeof text, bound).ptr);
        }
        rows += '\n';
    }
    return rows;
}

}  // namespace vertebra
