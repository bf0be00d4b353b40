#pragma once

// The system's print spooler as the appendix uses it: which printer a print goes to, and handing
// it one page. One implementation talks to CUPS directly, so that every refusal is known; the
// other goes through Qt's printer support, for systems without CUPS.

#include <QString>
#include <memory>
#include <optional>

#include "report/PagePainter.h"
#include "report/ReportPage.h"

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;

    // The printer a print goes to: the one a printer setup chose, else the system's default.
    //   no printer installed at all              -> nothing, and nothing to tell
    //   spooler does not answer                  -> PrintError SpoolerUnreachable
    //   the chosen printer is no longer there    -> PrintError PrinterGone
    //   printers, but no default and none chosen -> PrintError NoDefaultPrinter
    //   the printer's queue refuses jobs         -> PrintError NotAcceptingJobs
    virtual std::optional<QString> Destination(const ReportPrinterSettings& settings) = 0;

    // Generates the page with `paint` for `printer` and hands it to the spooler as one job of one
    // page, set up from `settings`. Returns once the spooler has taken the whole job. Throws
    // PrintError otherwise, and then no part of the job stays queued.
    virtual void Submit(const QString& printer, const ReportPageSettings& settings,
                        const PagePaint& paint) = 0;

    // CUPS where the program was built with it, Qt's printer support elsewhere.
    static std::unique_ptr<PrintSpooler> System();
};

// Through Qt's printer support (QPrinter); what it cannot see, it cannot tell.
class QtPrintSpooler : public PrintSpooler {
public:
    std::optional<QString> Destination(const ReportPrinterSettings& settings) override;
    void Submit(const QString& printer, const ReportPageSettings& settings,
                const PagePaint& paint) override;
};
