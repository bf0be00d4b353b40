#include "core/ThresholdTable.h"

#include <charconv>

namespace vertebra {

namespace {

// A bound in its shortest exact form, as both the expert's text and the digested rows write it.
void AppendBound(std::string& text, double bound) {
    char digits[32];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, bound).ptr);
}

}  // namespace

std::string BoundsText(int number) {
    std::string text(GradeCode(gdCertainlyFemale));
    for (int g = gdProbablyFemale; g <= gdCertainlyMale; ++g) {
        text += " ≤ ";
        AppendBound(text, Bounds(number, static_cast<Grade>(g)).lo);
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
            rows += '\t';
            AppendBound(rows, bound);
        }
        rows += '\n';
    }
    return rows;
}

}  // namespace vertebra
