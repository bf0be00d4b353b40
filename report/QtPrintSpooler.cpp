/*
 * Chooses a printer through Qt, draws on it and turns the failures it detects into a PrintError.
 * Destination resolves the settings to a printer name, and Submit prints on the printer it is
 * given by name. Submit sets up the device, lets the caller's function paint, then ends the job
 * and judges it by Qt's warnings as well as by what end() returns.
 */
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "report/PrintError.h"
#include "report/PrintSpooler.h"
#include "report/PrinterSettings.h"
#include "report/QtComplaints.h"

#ifndef VERTEBRA_WITH_CUPS
std::unique_ptr<PrintSpooler> PrintSpooler::System() {
    return std::make_unique<QtPrintSpooler>();
}
#endif

// No value means there is no printer at all. A named printer that is gone, or a missing default,
// throws instead.
std::optional<QString> QtPrintSpooler::Destination(const ReportPrinterSettings& settings) {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) return std::nullopt;
    if (!settings.printerName.isEmpty()) {
        if (!printers.contains(settings.printerName)) {
            throw PrintError(PrintError::Reason::PrinterGone, settings.printerName);
        }
        return settings.printerName;
    }
    const QString standard = QPrinterInfo::defaultPrinterName();
    if (standard.isEmpty()) {
        throw PrintError(PrintError::Reason::NoDefaultPrinter, printers.join(QStringLiteral(", ")));
    }
    return standard;
}

void QtPrintSpooler::Submit(const QString& printer, const ReportPageSettings& settings,
                            const PagePaint& paint) {
    ReportPageSettings to = settings;
    to.printer.printerName = printer;
    QPrinter device(QPrinter::HighResolution);
    ConfigurePrinter(device, to);
    if (device.outputFormat() != QPrinter::NativeFormat || !device.isValid()) {
        throw PrintError(PrintError::Reason::PrinterGone, printer);
    }
    QPainter painter;
    if (!painter.begin(&device)) throw PrintError(PrintError::Reason::PageNotStarted, printer);
    const QPointF offset =
        device.fullPage() ? QPointF() : device.pageRect(QPrinter::DevicePixel).topLeft();
    paint(painter, QPointF(device.resolution(), device.resolution()), offset);
    // Qt's Windows printing reports a job the system could not complete (EndPage or EndDoc
    // failing: the spooler gone, the queue refusing it) only as a warning, with the system's
    // words in brackets at its end.
    bool ended = false;
    QStringList complaints;
    {
        // Lives only around end(): were it still alive in the loop below, the warnings passed on
        // there would be collected again.
        const QtComplaints collecting;
        ended = painter.end();
        complaints = collecting.Found();
    }
    QString why;
    for (const QString& complaint : std::as_const(complaints)) {
        if (!complaint.startsWith(QLatin1String("QWin32PrintEngine::end:"))) {
            qWarning("%s", qPrintable(complaint));
            continue;
        }
        ended = false;
        if (why.isEmpty()) {
            // "QWin32PrintEngine::end: EndPage failed (Access is denied.)" gives "Access is
            // denied". Without a bracket, lastIndexOf returns -1 and the whole complaint is kept.
            why = complaint.mid(complaint.lastIndexOf(QLatin1Char('(')) + 1);
            while (why.endsWith(QLatin1Char(')')) || why.endsWith(QLatin1Char('.')))
                why.chop(1);
        }
    }
    if (!ended) throw PrintError(PrintError::Reason::PageNotFinished, printer, why.trimmed());
}
