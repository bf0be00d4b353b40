/*
 * Turns a cell's text into its note: the text is read once, the part of it that was graded picks
 * the wording, and the number shown is the value read, printed afresh, not a piece of the text.
 */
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
    // to_chars gives the shortest digits that read back as the same double, with a full stop in
    // any locale; at most 24 characters, so 32 always hold them.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return QString::fromLatin1(digits, static_cast<qsizetype>(end - digits));
}

}  // namespace

QString GradedNumberNote(std::string_view utf8Text) {
    const vertebra::MeasurementReading reading = vertebra::ReadMeasurementText(utf8Text);
    const QString taken = QStringLiteral("Принято к оценке: ");
    switch (vertebra::PartGraded(utf8Text, reading)) {
        case vertebra::GradedPart::WholeText:
            return {};
        case vertebra::GradedPart::NoNumber:
            return taken + QStringLiteral("0 (в тексте нет числа)");
        case vertebra::GradedPart::UpToComma:
            return taken + Number(reading.value) +
                   QStringLiteral(" (запятая завершает число; десятичный разделитель — точка)");
        case vertebra::GradedPart::UpToOther:
            break;
    }
    return taken + Number(reading.value);
}
