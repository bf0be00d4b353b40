#include "report/PrinterSettings.h"

#include <QPrinter>

void ConfigurePrinter(QPrinter& printer, const ReportPageSettings& settings) {
    const ReportPrinterSettings& s = settings.printer;
    if (!s.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat) {
        printer.setPrinterName(s.printerName);
    }
    // The sheet's size and turn, each on its own: a printer refuses a whole layout whose margins
    // are narrower than it can print (the page's are none), and keeps its own paper instead.
    // The page is laid out from the sheet's corner: no margins, whatever the printer can print.
    const QPageLayout layout = settings.PageLayout();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setFullPage(true);
    printer.setPageMargins(layout.margins(), layout.units());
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
