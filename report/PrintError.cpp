/*
 * Builds the one sentence the user reads when a print fails, and carries it as the exception's
 * what() in UTF-8. Message picks the wording by reason; Printer and Because supply the printer's
 * name and the spooler's detail in a form that fits into it.
 */
#include "report/PrintError.h"

namespace {

// "принтер «X»" in the nominative or, after "для", the genitive; the default printer when the
// name is not known.
QString Printer(const QString& name, bool genitive = false) {
    const QString word = genitive ? QStringLiteral("принтера") : QStringLiteral("принтер");
    if (name.isEmpty()) return word + QStringLiteral(" по умолчанию");
    return word + QStringLiteral(" «") + name + QStringLiteral("»");
}

// The spooler's own words in brackets, without a closing full stop of their own.
QString Because(QString detail) {
    // "busy.." becomes " (busy)", while a detail of dots alone ends up empty and adds no brackets
    // at all.
    while (detail.endsWith(QLatin1Char('.')))
        detail.chop(1);
    if (detail.isEmpty()) return {};
    return QStringLiteral(" (") + detail + QLatin1Char(')');
}

}  // namespace

PrintError::PrintError(Reason reason, const QString& printer, const QString& detail)
    : std::runtime_error(Message(reason, printer, detail).toStdString()), m_reason(reason) {}

QString PrintError::Message(Reason reason, const QString& printer, const QString& detail) {
    QString why;
    // Every Reason has its case and there is no default, so compilers can warn when a new one is
    // left out; its message would lack the reason.
    switch (reason) {
        case Reason::SpoolerUnreachable:
            why = QStringLiteral("служба печати не отвечает, %1 недоступен").arg(Printer(printer)) +
                  Because(detail);
            break;
        case Reason::NoDefaultPrinter:
            // Here `printer` is a list of names, so it goes in as it is, without the word and
            // quotes Printer() would add.
            why = QStringLiteral("принтер по умолчанию не назначен (установлены: %1)").arg(printer);
            break;
        case Reason::PrinterGone:
            why = QStringLiteral("%1, выбранный в настройке принтера, больше не установлен")
                      .arg(Printer(printer));
            break;
        case Reason::NotAcceptingJobs:
            why = QStringLiteral("%1 не принимает задания").arg(Printer(printer));
            break;
        case Reason::JobRejected:
            why = Printer(printer) + QStringLiteral(" отклонил задание") + Because(detail);
            break;
        case Reason::PageNotStarted:
            why = QStringLiteral("не удалось начать страницу для ") + Printer(printer, true);
            break;
        case Reason::PageNotFinished:
            why = QStringLiteral("не удалось завершить задание для ") + Printer(printer, true) +
                  Because(detail);
            break;
    }
    // Adds the only closing stop, which is why Because strips the detail's own. JobRejected for
    // "X" with "busy." gives "Приложение не напечатано: принтер «X» отклонил задание (busy)."
    return QStringLiteral("Приложение не напечатано: ") + why + QLatin1Char('.');
}
