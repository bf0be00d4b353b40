#include "shell/GradedNumberNote.h"

#include <charconv>
#include <cmath>

#include "core/ParseMeasurementText.h"

namespace {

QString Number(double value) {
    if (std::isnan(value)) return QStringLiteral("не число");
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("бесконечность") : QStringLiteral("минус бесконечность");
    }
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return QString::fromLatin1(digits, static_cast<qsizetype>(end - digits));
}

bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

}  // namespace

QString GradedNumberNote(std::string_view utf8Text) {
    if (utf8Text.empty()) return {};
    const vertebra::MeasurementReading reading = vertebra::ReadMeasurementText(utf8Text);
    const QString taken = QStringLiteral("Принято к оценке: ");
    if (reading.numberEnd == reading.numberBegin) {
        return taken + QStringLiteral("0 (в тексте нет числа)");
    }
    const std::string_view rest = utf8Text.substr(reading.numberEnd);
    if (Blank(rest)) return {};
    if (rest.front() == ',') {
        return taken + Number(reading.value) +
               QStringLiteral(" (запятая завершает число; десятичный разделитель — точка)");
    }
    return taken + Number(reading.value);
}
