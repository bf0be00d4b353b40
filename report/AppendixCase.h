#pragma once

// The appendix as a case: its two numbers, and the case a saved PDF carries, made from the page
// as it is filled.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <string>

#include "case/CarriedCase.h"
#include "report/ReportPage.h"

struct AppendixNumbers {
    QString appendix;    // after "Приложение №"
    QString conclusion;  // after "к заключению эксперта ( к акту ) №"

    bool operator==(const AppendixNumbers&) const = default;
};

// The longest number the page's line has room for after its "№", in characters.
inline constexpr int MaxAppendixNumberLength = 20;

// Whether `number` may be an appendix's or a conclusion's number: at most
// MaxAppendixNumberLength characters, none of them a control character (a number is one line).
bool IsAcceptableNumber(const QString& number);

// Puts the numbers on the page: each "№" line keeps its text up to and including its "№", then
// one space and the number; an empty number leaves the line as the template has it. A page
// without those lines is left as it is.
void SetAppendixNumbers(ReportPage& page, const AppendixNumbers& numbers);

// The name offered for the saved appendix:
//   no numbers  -> "Приложение к заключению эксперта от 14.12.2026.pdf"
//   numbers     -> "Приложение № 12 к заключению эксперта № 345_2026 от 14.12.2026.pdf", each
//                  part only when its number is given; a character Windows forbids in names
//                  (< > : " / \ | ? * and control characters) is written as "_".
QString SuggestedAppendixName(const AppendixNumbers& numbers, const QDate& date);

// The case the page shows, as a saved appendix carries it: the texts of the measurement, grade
// and tally labels, the expert, the conclusion whose mark is enabled, the title line, with the
// numbers, the table's digest, the program's version ("Vertebra <version>") and the time of
// saving. A text with a character that UTF-8 cannot hold (a lone surrogate) is kept as its
// generalised UTF-8 bytes, so that WriteCaseXmp refuses it by name rather than a silent
// replacement. A tally label that is not a number is carried as -1.
vertebra::CarriedCase CaseOfPage(const ReportPage& page, const AppendixNumbers& numbers,
                                 const std::string& tableDigest, const QDateTime& saved);
