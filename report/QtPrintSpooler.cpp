#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "report/PrintError.h"
#include "report/PrintSpooler.h"
#include "report/PrinterSettings.h"

#ifndef VERTEBRA_WITH_CUPS
std::unique_ptr<PrintSpooler> PrintSpooler::System() {
    return std::make_unique<QtPrintSpooler>();
}
#endif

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
    if (!painter.end()) throw PrintError(PrintError::Reason::PageNotFinished, printer);
}
