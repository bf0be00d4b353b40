// The spooler through CUPS itself: the scheduler's answers say why a print was refused, which
// Qt's printer support keeps to itself.

#include <cups/cups.h>

#include <QBuffer>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>
#include <cstring>
#include <vector>

#include "report/PrintError.h"
#include "report/PrintSpooler.h"

namespace {

using Reason = PrintError::Reason;

// The same page as Qt would send: a PDF drawn from the sheet's corner.
constexpr int kPdfResolution = 1200;

// The CUPS client library, loaded at the first print rather than at start: it brings its TLS,
// Kerberos and service-discovery libraries with it, and the program must start fast.
// clang-format off
#define VERTEBRA_CUPS_FUNCTIONS(F) \
    F(cupsAddOption)         \
    F(cupsCancelJob2)        \
    F(cupsCopyDestInfo)      \
    F(cupsCreateJob)         \
    F(cupsFindDestSupported) \
    F(cupsFinishDocument)    \
    F(cupsFreeDestInfo)      \
    F(cupsFreeDests)         \
    F(cupsFreeOptions)       \
    F(cupsGetDest)           \
    F(cupsGetDests2)         \
    F(cupsGetOption)         \
    F(cupsLastError)         \
    F(cupsLastErrorString)   \
    F(cupsStartDocument)     \
    F(cupsWriteRequestData)  \
    F(ippGetCount)           \
    F(ippGetString)
// clang-format on

struct CupsLibrary {
#define VERTEBRA_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    VERTEBRA_CUPS_FUNCTIONS(VERTEBRA_CUPS_POINTER)
#undef VERTEBRA_CUPS_POINTER
    QString failure;  // why it could not be loaded; empty once it is
};

CupsLibrary Load() {
    CupsLibrary cups;
    QLibrary library(QStringLiteral("cups"), 2);
    if (!library.load()) {
        cups.failure = library.errorString();
        return cups;
    }
#define VERTEBRA_CUPS_RESOLVE(name)                                            \
    cups.name = reinterpret_cast<decltype(cups.name)>(library.resolve(#name)); \
    if (!cups.name) cups.failure = library.errorString();
    VERTEBRA_CUPS_FUNCTIONS(VERTEBRA_CUPS_RESOLVE)
#undef VERTEBRA_CUPS_RESOLVE
    return cups;  // stays loaded for the program's life: QLibrary unloads only when told to
}

// The library's functions; throws when it cannot be loaded whole, naming `printer`.
const CupsLibrary& Cups(const QString& printer = {}) {
    static const CupsLibrary cups = Load();
    if (!cups.failure.isEmpty())
        throw PrintError(Reason::SpoolerUnreachable, printer, cups.failure);
    return cups;
}

class CupsSpooler : public PrintSpooler {
public:
    std::optional<QString> Destination(const ReportPrinterSettings& settings) override;
    void Submit(const QString& printer, const ReportPageSettings& settings,
                const PagePaint& paint) override;
};

class Destinations {
public:
    Destinations() { m_count = Cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &m_list); }
    ~Destinations() { Cups().cupsFreeDests(m_count, m_list); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int Count() const { return m_count; }
    // The named one, or the default for an empty name; nullptr when there is none.
    cups_dest_t* Find(const QString& name) const {
        const QByteArray local = name.toLocal8Bit();
        return Cups().cupsGetDest(name.isEmpty() ? nullptr : local.constData(), nullptr, m_count,
                                  m_list);
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < m_count; ++i)
            names << QString::fromLocal8Bit(m_list[i].name);
        names.removeDuplicates();  // one entry per instance
        return names;
    }

private:
    cups_dest_t* m_list = nullptr;
    int m_count = 0;
};

QString LastError() {
    return QString::fromUtf8(Cups().cupsLastErrorString());
}

// What a refused request means for the expert; `otherwise` for a failure of the spooler's own.
PrintError Refusal(ipp_status_t status, const QString& printer, const QString& detail,
                   Reason otherwise) {
    switch (status) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return PrintError(Reason::NotAcceptingJobs, printer);
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
            return PrintError(Reason::SpoolerUnreachable, printer);
        case IPP_STATUS_ERROR_NOT_FOUND:
            return PrintError(Reason::PrinterGone, printer);
        default:
            // A client error: the spooler turned this job down.
            if (status >= IPP_STATUS_ERROR_BAD_REQUEST && status < IPP_STATUS_ERROR_INTERNAL)
                return PrintError(Reason::JobRejected, printer, detail);
            return PrintError(otherwise, printer, detail);
    }
}

class Options {
public:
    ~Options() { Cups().cupsFreeOptions(m_count, m_options); }
    void Add(const char* name, const QByteArray& value) {
        m_count = Cups().cupsAddOption(name, value.constData(), m_count, &m_options);
    }
    int Count() const { return m_count; }
    cups_option_t* Get() const { return m_options; }

private:
    cups_option_t* m_options = nullptr;
    int m_count = 0;
};

// The printer's first paper source, where it names its sources.
QByteArray FirstPaperSource(const QString& printer) {
    const Destinations destinations;
    cups_dest_t* destination = destinations.Find(printer);
    if (!destination) return {};
    cups_dinfo_t* info = Cups().cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination);
    if (!info) return {};
    QByteArray first;
    if (ipp_attribute_t* sources =
            Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, destination, info, "media-source");
        sources && Cups().ippGetCount(sources) > 0) {
        first = Cups().ippGetString(sources, 0, nullptr);
    }
    Cups().cupsFreeDestInfo(info);
    return first;
}

QByteArray RenderPdf(const QString& printer, const ReportPageSettings& settings,
                     const PagePaint& paint) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(settings.PageLayout());
    writer.setTitle(settings.reportTitle);
    QPainter painter;
    if (!painter.begin(&writer)) throw PrintError(Reason::PageNotStarted, printer);
    paint(painter, QPointF(kPdfResolution, kPdfResolution), QPointF());
    if (!painter.end()) throw PrintError(Reason::PageNotFinished, printer);
    return pdf;
}

// The printer a print goes to: the chosen one, else the default; the empty text when no printer
// is installed at all. Throws when the scheduler does not answer, the chosen printer is gone,
// there is no default, or the printer takes no jobs; after a failed request, this tells whether
// the cause was the printer or the scheduler itself.
QString CheckDestination(const QString& chosen) {
    const Destinations destinations;
    if (destinations.Count() == 0) {
        // The scheduler answered and has no queue: there is nothing to print on, and nothing to
        // tell. Any other failure is the scheduler's.
        if (Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return {};
        throw PrintError(Reason::SpoolerUnreachable, chosen);
    }
    cups_dest_t* destination = destinations.Find(chosen);
    if (!destination) {
        if (!chosen.isEmpty()) throw PrintError(Reason::PrinterGone, chosen);
        throw PrintError(Reason::NoDefaultPrinter, destinations.Names().join(QStringLiteral(", ")));
    }
    const QString name = QString::fromLocal8Bit(destination->name);
    const char* accepting = Cups().cupsGetOption("printer-is-accepting-jobs",
                                                 destination->num_options, destination->options);
    if (accepting && std::strcmp(accepting, "false") == 0) {
        throw PrintError(Reason::NotAcceptingJobs, name);
    }
    return name;
}

// After a request failed with `status`: the printer or the scheduler, if they are the cause,
// else the refusal.
[[noreturn]] void Failed(ipp_status_t status, const QString& detail, const QString& printer,
                         Reason otherwise) {
    if (status >= IPP_STATUS_ERROR_INTERNAL) {
        if (CheckDestination(printer).isEmpty())
            throw PrintError(Reason::SpoolerUnreachable, printer);  // its queues are gone
    }
    throw Refusal(status, printer, detail, otherwise);
}

std::optional<QString> CupsSpooler::Destination(const ReportPrinterSettings& settings) {
    Cups(settings.printerName);
    QString name = CheckDestination(settings.printerName);
    if (name.isEmpty()) return std::nullopt;
    return name;
}

void CupsSpooler::Submit(const QString& printer, const ReportPageSettings& settings,
                         const PagePaint& paint) {
    const QByteArray pdf = RenderPdf(printer, settings, paint);

    const ReportPrinterSettings& s = settings.printer;
    Options options;
    options.Add("media", settings.PageLayout().pageSize().key().toUtf8());
    if (s.copies > 1) options.Add("copies", QByteArray::number(s.copies));
    if (!s.duplex) {
        options.Add("sides", "one-sided");
    } else {
        options.Add("sides", settings.orientation == QPageLayout::Portrait
                                 ? "two-sided-long-edge"
                                 : "two-sided-short-edge");
    }
    if (s.firstPage > 0 || s.lastPage > 0) {
        options.Add("page-ranges",
                    QByteArray::number(s.firstPage) + '-' + QByteArray::number(s.lastPage));
    }
    if (s.outputBin == QLatin1String("First")) {
        if (const QByteArray source = FirstPaperSource(printer); !source.isEmpty())
            options.Add("media-source", source);
    }

    const QByteArray name = printer.toLocal8Bit();
    const QByteArray title = settings.reportTitle.toUtf8();
    const int job = Cups().cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(),
                                         options.Count(), options.Get());
    if (job == 0) Failed(Cups().cupsLastError(), LastError(), printer, Reason::JobRejected);

    // As CUPS's own print calls do: the response is read even after a failed write.
    bool sent =
        Cups().cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(),
                                 CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    bool finished = false;
    if (sent) {
        sent = Cups().cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(),
                                           static_cast<std::size_t>(pdf.size())) ==
               HTTP_STATUS_CONTINUE;
        finished = Cups().cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    }
    if (sent && finished) return;

    // The scheduler's reason, kept before cancelling, which makes a request of its own.
    const ipp_status_t status = Cups().cupsLastError();
    const QString reason = LastError();
    Cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
    Failed(status, reason, printer, Reason::PageNotFinished);
}

}  // namespace

std::unique_ptr<PrintSpooler> PrintSpooler::System() {
    return std::make_unique<CupsSpooler>();
}
