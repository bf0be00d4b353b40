#pragma once

// The appendix's preview: a window of its own showing a page as it stood when the preview opened.
// From it the user zooms, prints the report as it stands (without a new fill), sets up the
// printer for the rest of the run, or saves the previewed page as a PDF file. It knows the report
// only through the page it was given and the actions below.

#include <QMainWindow>
#include <QPrinter>
#include <functional>

#include "report/ReportPage.h"

class QPrintPreviewWidget;

class PreviewWindow : public QMainWindow {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> print;  // prints the report as it stands now; tells its own failures
        std::function<ReportPageSettings()> settings;  // the page and printer settings now
        std::function<void(const QPrinter&)> storePrinterChoices;  // keeps a confirmed setup
        std::function<void(const QString&)> reportError;           // tells the user of a failure
    };

    PreviewWindow(ReportPage snapshot, Actions actions);

    // Writes the previewed page to a PDF/A-1b file, every font embedded, describing itself as
    // DescribeAppendix says with the time of saving; an existing file is replaced only when the
    // whole file could be written. On failure says why in `error` and leaves no file of its own,
    // there or in a temporary folder.
    bool SaveAsPdf(const QString& path, QString* error) const;

public slots:
    void PrintReport();
    void PrinterSetup();
    // Asks where to save, offering "Приложение к заключению эксперта от <today>.pdf" in the
    // user's documents folder; a failure goes to the error reporter.
    void AskAndSaveAsPdf();

private:
    void PaintOn(QPrinter* printer) const;

    ReportPage m_page;
    Actions m_actions;
    QPrinter m_printer;
    QPrintPreviewWidget* m_view;
};
