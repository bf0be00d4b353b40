/*
 * Shows one appendix page on screen, saves it as a PDF and can have that file signed. The view and
 * the PDF are both drawn by PaintPage from the window's own m_page, so they show the same content;
 * m_facts adds the numbers and digest for the case carried in the file. Printing, printer choices,
 * signing and error messages go out through m_actions. Saving runs in a fixed order: numbers, file
 * name, writing, then signing, and a cancel or failure ends the run at that step.
 */
#include "report/PreviewWindow.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QStandardPaths>
#include <QToolBar>

#include "report/ArchivalPdf.h"
#include "report/KeyTips.h"
#include "report/PagePainter.h"
#include "report/PdfDescription.h"
#include "report/PreviewDialogs.h"
#include "report/PrinterSettings.h"

PreviewWindow::PreviewWindow(ReportPage snapshot, CaseFacts facts, Actions actions)
    : m_page(std::move(snapshot)),
      m_facts(std::move(facts)),
      m_actions(std::move(actions)),
      m_printer(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(m_page.settings.reportTitle);
    // The preview does not depend on a printer being installed.
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    ConfigurePrinter(m_printer, m_page.settings);

    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("PreviewView"));
    // The view has no drawing of its own: it asks PaintOn for the page whenever it rebuilds the
    // preview. A change to m_page therefore shows only after updatePreview().
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::PaintOn);
    setCentralWidget(m_view);

    QToolBar* tools = addToolBar(QStringLiteral("Просмотр"));
    tools->setObjectName(QStringLiteral("PreviewTools"));
    tools->setMovable(false);
    // Every action has keys that work alike on both systems (Qt's standard "save as" key is
    // none on Windows, and none on Linux without a desktop); the tooltip names them.
    using Keys = QList<QKeySequence>;
    // `slot` is generic so that both lambdas and member functions fit. Passing `this` as the
    // context drops the connection when the window is destroyed.
    auto add = [&](const char* name, const QString& text, const Keys& keys, auto slot) {
        QAction* action = tools->addAction(text, this, slot);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setAutoRepeat(false);  // a key held down prints or saves once
        action->setToolTip(WithKeys(text, keys));
        return action;
    };
    add("ZoomIn", QStringLiteral("Увеличить"), {QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        [this] { m_view->zoomIn(); });
    add("ZoomOut", QStringLiteral("Уменьшить"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        [this] { m_view->zoomOut(); });
    add("FitInView", QStringLiteral("По размеру окна"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
        [this] { m_view->fitInView(); });
    tools->addSeparator();
    add("Print", QStringLiteral("Печать"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
        &PreviewWindow::PrintReport);
    add("PrinterSetup", QStringLiteral("Настройка принтера…"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}, &PreviewWindow::PrinterSetup);
    add("SaveAsPdf", QStringLiteral("Сохранить в PDF…"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
        &PreviewWindow::AskAndSaveAsPdf);
    tools->addSeparator();
    // Closing is enough to end the preview: TSculpForm::Preview sets the window to delete itself
    // on close, and its destruction ends the loop waiting there.
    add("Close", QStringLiteral("Закрыть"),
        {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
         QKeySequence(Qt::CTRL | Qt::Key_F4)},
        &QWidget::close);
}

void PreviewWindow::PaintOn(QPrinter* printer) const {
    QPainter painter(printer);
    PaintPage(painter, m_page, QPointF(printer->resolution(), printer->resolution()));
}

// Prints the report's live page, not m_page, so after a later fill the paper can differ from what
// this window shows.
void PreviewWindow::PrintReport() {
    m_actions.print();
}

void PreviewWindow::PrinterSetup() {
    // The dialog works on a printer of its own, filled from the settings in force now. A cancel
    // thus leaves nothing to undo, and m_printer stays in the PDF format the view relies on.
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer, m_actions.settings());
    if (!PreviewDialogs::Current().SetUpPrinter(this, printer)) return;
    m_actions.storePrinterChoices(printer);
    // The page shown keeps its fill; only its orientation follows the setup.
    m_page.settings.orientation = printer.pageLayout().orientation();
    ConfigurePrinter(m_printer, m_page.settings);
    m_view->updatePreview();
}

bool PreviewWindow::SaveAsPdf(const QString& path, QString* error) const {
    PdfDescription description = DescribeAppendix(m_page, QDateTime::currentDateTime());
    // Takes its time from the description instead of reading the clock again, so the PDF and its
    // case name the same moment.
    const vertebra::CarriedCase carried =
        CaseOfPage(m_page, m_facts.numbers, m_facts.tableDigest, description.created);
    std::string xmp, why;
    // Done before the PDF is begun, so a case that cannot be carried ends the save with `path`
    // untouched. `error` is written without a check and must not be null.
    if (!vertebra::WriteCaseXmp(carried, &xmp, &why)) {
        *error = QString::fromStdString(why);
        return false;
    }
    description.moreXmp = QByteArray::fromStdString(xmp);
    const bool written = WriteArchivalPdf(
        path, description, m_page.settings.PageLayout(), 1200,
        [this](QPdfWriter& writer, QPainter& painter, QString*) {
            PaintPage(painter, m_page, QPointF(writer.resolution(), writer.resolution()));
            return true;
        },
        error);
    // Told before any signing, so the listener hears of the saved PDF even when the signature is
    // then cancelled or fails.
    if (written && m_actions.saved) m_actions.saved(carried);
    return written;
}

void PreviewWindow::AskAndSaveAsPdf() {
    const std::optional<SavingChoice> choice =
        PreviewDialogs::Current().AskAppendixNumbers(this, m_facts.numbers);
    if (!choice) return;
    const AppendixNumbers& numbers = choice->numbers;
    // The facts, the page and the view change together, or the saved case would name other numbers
    // than the page shows. This happens before the file is asked for, so cancelling the file
    // dialog still keeps the new numbers, here and in the report. Unchanged numbers cause no
    // redraw and no call.
    if (numbers != m_facts.numbers) {
        m_facts.numbers = numbers;
        SetAppendixNumbers(m_page, numbers);
        m_view->updatePreview();
        if (m_actions.numbersChosen) m_actions.numbersChosen(numbers);
    }
    const QString name = SuggestedAppendixName(numbers, QDate::currentDate());
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    const QString path = PreviewDialogs::Current().SaveFileName(
        this, QStringLiteral("Сохранить в PDF"), suggested, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    QString error;
    if (!SaveAsPdf(path, &error)) {
        // Both texts go into one arg() call, which fills the places in a single pass. With chained
        // calls, a file named "a%2.pdf" would have the error text put into its name.
        m_actions.reportError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, error));
        return;
    }
    if (choice->sign) SignSaved(path);
}

void PreviewWindow::SignSaved(const QString& path) {
    // Only for messages: on Windows "C:/a/b.pdf" is shown with backslashes, while the file itself
    // is opened through `path`.
    const QString shown = QDir::toNativeSeparators(path);
    std::optional<vertebra::SigningKey> key =
        PreviewDialogs::Current().ChooseSigningKey(this, path);
    if (!key) {
        m_actions.reportError(
            QStringLiteral("Файл %1 сохранён без подписи: ключ подписи не выбран").arg(shown));
        return;
    }
    const std::filesystem::path file(path.toStdU16String());
    vertebra::SignOutcome outcome;
    if (m_actions.sign)
        outcome = m_actions.sign(file, vertebra::SignatureFileOf(file), *key);
    else
        outcome.error = "подпись в этой программе недоступна";
    if (!outcome.written) {
        m_actions.reportError(QStringLiteral("Файл %1 сохранён, но не подписан: %2")
                                  .arg(shown, QString::fromStdString(outcome.error)));
    }
}
