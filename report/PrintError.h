#pragma once

// Why a print could not be made. Each case the expert is told of is named here once, with the
// message the error box shows: short, in Russian, naming the printer and the reason.

#include <QString>
#include <stdexcept>

class PrintError : public std::runtime_error {
public:
    enum class Reason {
        SpoolerUnreachable,  // the print service does not answer
        NoDefaultPrinter,    // printers are installed, none is the default and none was chosen
        PrinterGone,         // the printer a printer setup chose is no longer installed
        NotAcceptingJobs,    // the printer's queue refuses new jobs
        JobRejected,         // the spooler refused this job
        PageNotStarted,      // the page could not be begun
        PageNotFinished,     // the page or the job could not be completed
    };

    // `printer` is the printer's name (empty: the default printer, not known); for
    // NoDefaultPrinter it lists the installed printers. `detail` is the spooler's own words.
    PrintError(Reason reason, const QString& printer, const QString& detail = {});

    Reason reason() const { return m_reason; }

    static QString Message(Reason reason, const QString& printer, const QString& detail = {});

private:
    Reason m_reason;
};
