#pragma once

// The expert's appendix: one report object for the whole run, built from the page description
// TSCULPFORM kept in the program's resources. It is never shown as a window of its own.

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

#include "case/CarriedCase.h"
#include "report/AppendixCase.h"
#include "report/ReportPage.h"
#include "signature/DetachedSignature.h"

class QPainter;
class QPrinter;
class PrintSpooler;

class TSculpForm : public QObject {
    Q_OBJECT

public:
    static constexpr const char* LayoutResource = ":/TSCULPFORM";

    // Throws std::runtime_error with a clear message when the description is missing, cannot be
    // read or describes another class. Needs no printer.
    explicit TSculpForm(QObject* owner,
                        const QString& description = QString::fromLatin1(LayoutResource));
    ~TSculpForm() override;

    // The label of that name; throws std::logic_error when the page has none.
    ReportElement& Label(QStringView name);

    const ReportPage& Page() const { return m_page; }

    // Prints the page as it stands, without a dialog, as one job of one page:
    //   a printer set up in a preview, else the default  -> the page, drawn from the sheet's
    //                                                        corner, with a progress window
    //                                                        while it is generated
    //   no printer installed at all                       -> returns, nothing printed or shown
    //   an output already being generated                 -> returns, nothing printed or shown
    //   any other failure (see PrintSpooler)              -> throws PrintError, whose message
    //                                                        the user is to see; nothing queued
    // Never changes the page, and never prints when it throws.
    void Print();

    // Shows the page as it stands now in a preview window of its own and returns when that
    // window is closed or the application ends; meanwhile every other window goes on working,
    // and a later fill does not change this preview. Returns at once while an output is being
    // generated. The preview's own failures (a print from it, a PDF that cannot be written) go
    // to the error reporter. Never throws for a printer that is missing: the preview needs none.
    void Preview();

    // How the preview tells the user of a failure; until one is set, failures are logged.
    void SetErrorReporter(std::function<void(const QString&)> reporter);

    // Where prints go; the system's spooler unless a test puts another in place.
    void SetSpooler(std::unique_ptr<PrintSpooler> spooler);

    // The appendix's two numbers, on the page from now on (SetAppendixNumbers), in the preview
    // and on paper, until other numbers are set.
    void SetNumbers(const AppendixNumbers& numbers);
    const AppendixNumbers& Numbers() const { return m_numbers; }

    // Gives the digest of the table of bounds that a saved case names (empty when unknown);
    // asked only when a case is made, never at start-up.
    void SetTableDigest(std::function<std::string()> digest) { m_tableDigest = std::move(digest); }

    // Signs a saved appendix as vertebra::SignFile does; set by the program, which loads the
    // system's cryptography only when a file is signed.
    void SetSigner(vertebra::FileSigner signer) { m_signer = std::move(signer); }

    // Told when the user chooses the numbers in a preview (after they are set here), and when a
    // page went out whole, printed or saved as a PDF, with the case that page showed.
    struct CaseListener {
        std::function<void(const AppendixNumbers&)> numbersChosen;
        std::function<void(const vertebra::CarriedCase&)> pageOut;
    };
    void SetCaseListener(CaseListener listener) { m_listener = std::move(listener); }

    // Draws the page as it stands now; see PaintPage.
    void Paint(QPainter& painter, QPointF resolution, QPointF deviceOffset = {}) const;

private:
    void ReportError(const QString& message) const;
    std::string TableDigest() const { return m_tableDigest ? m_tableDigest() : std::string(); }

    ReportPage m_page;
    bool m_generating = false;
    std::unique_ptr<PrintSpooler> m_spooler;
    std::function<void(const QString&)> m_reportError;
    AppendixNumbers m_numbers;
    std::function<std::string()> m_tableDigest;
    CaseListener m_listener;
    vertebra::FileSigner m_signer;
};

// The one report object; valid from its creation at start-up until the program ends.
extern TSculpForm* SculpForm;
