#pragma once

// The appendix's preview: a window of its own showing a page as it stood when the preview opened.
// From it the user zooms, prints the report as it stands (without a new fill), sets up the
// printer for the rest of the run, or saves the previewed page as a PDF file. It knows the report
// only through the page it was given and the actions below.

#include <QMainWindow>
#include <QPrinter>
#include <functional>

#include "case/CarriedCase.h"
#include "report/AppendixCase.h"
#include "report/ReportPage.h"
#include "signature/DetachedSignature.h"

class QPrintPreviewWidget;

class PreviewWindow : public QMainWindow {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> print;  // prints the report as it stands now; tells its own failures
        std::function<ReportPageSettings()> settings;  // the page and printer settings now
        std::function<void(const QPrinter&)> storePrinterChoices;   // keeps a confirmed setup
        std::function<void(const QString&)> reportError;            // tells the user of a failure
        std::function<void(const AppendixNumbers&)> numbersChosen;  // the user chose them
        std::function<void(const vertebra::CarriedCase&)> saved;    // a PDF was written whole
        vertebra::FileSigner sign;  // signs a saved file; none: signing is not available
    };
    // What the page's case is saved with besides what the page shows.
    struct CaseFacts {
        AppendixNumbers numbers;  // already on the page
        std::string tableDigest;
    };

    PreviewWindow(ReportPage snapshot, CaseFacts facts, Actions actions);

    // Writes the previewed page to a PDF/A-1b file, every font embedded, describing itself as
    // DescribeAppendix says with the time of saving, and carrying the page's case (CaseOfPage)
    // in its XMP; an existing file is replaced only when the whole file could be written. On
    // failure says why in `error` and leaves no file of its own, there or in a temporary folder:
    // also when a text of the case cannot be carried (WriteCaseXmp says which).
    bool SaveAsPdf(const QString& path, QString* error) const;

public slots:
    void PrintReport();
    void PrinterSetup();
    // Asks for the appendix's numbers (cancelling ends here, nothing written), puts them on the
    // page shown and hands them on, then asks where to save, offering SuggestedAppendixName for
    // today in the user's documents folder; a failure goes to the error reporter. When the user
    // chose to sign, the PDF once written is signed (SignSaved).
    void AskAndSaveAsPdf();

private:
    // Asks for the expert's key and writes PATH's detached signature beside it; a cancelled
    // choice or a signature that fails leaves the PDF as saved, writes no signature and says why.
    void SignSaved(const QString& path);
    void PaintOn(QPrinter* printer) const;

    ReportPage m_page;
    CaseFacts m_facts;
    Actions m_actions;
    QPrinter m_printer;
    QPrintPreviewWidget* m_view;
};
