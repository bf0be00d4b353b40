#include "report/PrinterSettings.h"

#include <QPrinter>

void ConfigurePrinter(QPrinter& printer, const ReportPageSettings& settings) {
    const ReportPrinterSettings& s = settings.printer;
    if (!s.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat) {
        printer.setPrinterName(s.printerName);
    }
    printer.setPageLayout(settings.PageLayout());
    printer.setFullPage(true);  // the page is laid out from the sheet's corner
    printer.setCopyCount(s.copies);
    printer.setDuplex(s.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    // Qt's "upper" tray is the system's first bin (DMBIN_FIRST on Windows).
    if (s.outputBin == QLatin1String("First")) printer.setPaperSource(QPrinter::Upper);
    printer.setDocName(settings.reportTitle);
    if (s.firstPage > 0 || s.lastPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(s.firstPage, s.lastPage);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
}

void StorePrinterChoices(ReportPageSettings& settings, const QPrinter& printer) {
    ReportPrinterSettings& s = settings.printer;
    s.printerName = printer.printerName();
    s.copies = printer.copyCount();
    settings.orientation = printer.pageLayout().orientation();
    const bool range = printer.printRange() == QPrinter::PageRange;
    s.firstPage = range ? printer.fromPage() : 0;
    s.lastPage = range ? printer.toPage() : 0;
}
