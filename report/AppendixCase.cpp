/*
 * Moves text between the appendix page's labels and the case saved with it. The numbers, once
 * IsAcceptableNumber allows them, are written into their two lines by SetAppendixNumbers and
 * worked into a file name by SuggestedAppendixName. CaseOfPage goes the other way: it reads the
 * labels by the names in AppendixLabels and turns their text into bytes. It takes the numbers from
 * its argument, not from the page.
 */
#include "report/AppendixCase.h"

#include "core/Utf8.h"
#include "report/AppendixLabels.h"
#include "report/PdfDescription.h"

namespace {

// A label the page lacks reads as empty text, so a missing tally label ends up as -1 in
// CaseOfPage.
QString Text(const ReportPage& page, const QString& name) {
    const ReportElement* label = page.Find(name);
    return label ? label->text : QString();
}

// UTF-8, except that a lone surrogate keeps its own three bytes instead of becoming U+FFFD.
std::string Bytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate followed by a low one is a single character; the ++i consumes its
        // second half, which would otherwise be written again as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            vertebra::AppendUtf8(out, QChar::surrogateToUcs4(c, text[++i]));
        } else if (c.isSurrogate()) {
            // The three-byte pattern of UTF-8, applied by hand: the lone unit D800 becomes ED A0
            // 80.
            const char16_t u = c.unicode();
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            vertebra::AppendUtf8(out, c.unicode());
        }
    }
    return out;
}

void SetNumber(ReportPage& page, const QString& name, const QString& number) {
    ReportElement* label = page.Find(name);
    if (!label) return;
    // Cutting at the first "№" drops any number set before, so the call can be repeated:
    // "Приложение № 12" given "7" becomes "Приложение № 7".
    const qsizetype sign = label->text.indexOf(QChar(u'№'));
    if (sign < 0) return;
    const QString line = label->text.left(sign + 1);
    label->SetText(number.isEmpty() ? line : line + QLatin1Char(' ') + number);
}

// Replaces characters one for one, so "345/2026" becomes "345_2026"; the number on the page keeps
// its slash.
QString ForFileName(const QString& number) {
    QString name = number;
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c)) c = u'_';
    }
    return name;
}

}  // namespace

bool IsAcceptableNumber(const QString& number) {
    // size() counts UTF-16 units, so a character outside the basic plane takes two of the 20.
    if (number.size() > MaxAppendixNumberLength) return false;
    // The line and paragraph separators have categories of their own, not Other_Control, and so
    // are tested by name.
    for (const QChar c : number) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

void SetAppendixNumbers(ReportPage& page, const AppendixNumbers& numbers) {
    SetNumber(page, AppendixLabels::AppendixNumber, numbers.appendix);
    SetNumber(page, AppendixLabels::ConclusionNumber, numbers.conclusion);
}

QString SuggestedAppendixName(const AppendixNumbers& numbers, const QDate& date) {
    QString name = QStringLiteral("Приложение");
    if (!numbers.appendix.isEmpty()) name += QStringLiteral(" № ") + ForFileName(numbers.appendix);
    name += QStringLiteral(" к заключению эксперта");
    if (!numbers.conclusion.isEmpty())
        name += QStringLiteral(" № ") + ForFileName(numbers.conclusion);
    return name + QStringLiteral(" от ") + date.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(".pdf");
}

vertebra::CarriedCase CaseOfPage(const ReportPage& page, const AppendixNumbers& numbers,
                                 const std::string& tableDigest, const QDateTime& saved) {
    namespace L = AppendixLabels;
    vertebra::CarriedCase c;
    // The grades and tallies are optional and must be given their arrays before the loops index
    // into them.
    c.grades.emplace();
    c.tallies.emplace();
    // Labels count from 1 and the arrays from 0: n = 1 reads QRLabel68 and QRLabel93 into index 0.
    for (int n = 1; n <= vertebra::CaseMeasurementCount; ++n) {
        c.texts[n - 1] = Bytes(Text(page, L::Measurement(n)));
        (*c.grades)[n - 1] = Bytes(Text(page, L::Grade(n)));
    }
    for (int k = 0; k < vertebra::CaseTallyCount; ++k) {
        // toLong gives 0 for text it cannot read, so only this flag tells a real tally of 0 from
        // an empty or unreadable label.
        bool number = false;
        const long tally = Text(page, L::Tally(k)).trimmed().toLong(&number);
        (*c.tallies)[k] = number ? tally : -1;
    }
    // The first enabled mark decides; with none enabled, the conclusion stays as CarriedCase
    // initialises it.
    for (std::size_t k = 0; k < L::Conclusions.size(); ++k) {
        const ReportElement* mark = page.Find(L::Mark(static_cast<int>(k)));
        if (mark && mark->enabled) {
            c.conclusion = L::Conclusions[k];
            break;
        }
    }
    c.appendixNumber = Bytes(numbers.appendix);
    c.conclusionNumber = Bytes(numbers.conclusion);
    c.expert = Bytes(Text(page, L::Expert));
    c.title = Bytes(Text(page, L::Title));
    c.programVersion = "Vertebra " VERTEBRA_VERSION;
    c.tableDigest = tableDigest;
    c.savedAt = XmpDate(saved).toStdString();
    return c;
}
