/*
 * Keeps the appendix page for the whole run and sends it to paper, to a preview window or to a
 * painter the caller gives. Labels and numbers are changed in m_page; Print draws that live page,
 * while Preview hands its window a copy. Both check m_generating, so neither starts while an
 * output is being generated. Outside code takes part through stored callbacks for errors, signing,
 * the table digest, chosen numbers and finished pages.
 */
#include "report/PrForm.h"

#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

#include "report/PagePainter.h"
#include "report/PreviewWindow.h"
#include "report/PrintSpooler.h"
#include "report/PrinterSettings.h"

TSculpForm* SculpForm = nullptr;

TSculpForm::TSculpForm(QObject* owner, const QString& description)
    : QObject(owner), m_page(ReportPage::Load(description)), m_spooler(PrintSpooler::System()) {
    setObjectName(QStringLiteral("SculpForm"));
    // While this constructor runs, metaObject() gives TSculpForm even for a derived object, so the
    // description must name "TSculpForm" exactly, case included.
    if (m_page.className != QLatin1String(metaObject()->className())) {
        throw std::runtime_error(
            QStringLiteral("The page description %1 describes %2, not %3")
                .arg(description, m_page.className, QLatin1String(metaObject()->className()))
                .toStdString());
    }
}

// Defaulted here, not in the header, because deleting the spooler needs the whole PrintSpooler
// type, which the header only declares.
TSculpForm::~TSculpForm() = default;

ReportElement& TSculpForm::Label(QStringView name) {
    ReportElement* label = m_page.Find(name);
    if (!label || label->kind != ReportElement::Kind::Label) {
        throw std::logic_error("The appendix has no label " + name.toString().toStdString());
    }
    return *label;
}

void TSculpForm::Paint(QPainter& painter, QPointF resolution, QPointF deviceOffset) const {
    PaintPage(painter, m_page, resolution, deviceOffset);
}

void TSculpForm::SetErrorReporter(std::function<void(const QString&)> reporter) {
    m_reportError = std::move(reporter);
}

void TSculpForm::ReportError(const QString& message) const {
    if (m_reportError) {
        m_reportError(message);
    } else {
        qCritical("%s", qPrintable(message));
    }
}

// Both copies must change together: the page is what gets drawn, while m_numbers goes into the
// case made by CaseOfPage.
void TSculpForm::SetNumbers(const AppendixNumbers& numbers) {
    m_numbers = numbers;
    SetAppendixNumbers(m_page, numbers);
}

void TSculpForm::SetSpooler(std::unique_ptr<PrintSpooler> spooler) {
    m_spooler = std::move(spooler);
}

namespace {

// Marks an output as being generated for as long as it lives.
class Generating {
public:
    explicit Generating(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Generating() { m_flag = false; }
    Generating(const Generating&) = delete;
    Generating& operator=(const Generating&) = delete;

private:
    bool& m_flag;
};

// Shown while the page is being generated for the printer.
class PrintProgress : public QWidget {
public:
    PrintProgress() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("PrintProgress"));
        setWindowTitle(QStringLiteral("Печать"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Печать страницы 1 из 1…"), this));
    }
};

}  // namespace

void TSculpForm::Print() {
    if (m_generating) return;
    const ReportPageSettings& settings = m_page.settings;
    if (settings.printer.firstPage > 1) return;  // a page range that leaves out the one page

    Generating generating(m_generating);
    // Asked before the progress window exists, so a system without printers shows nothing. A
    // PrintError passes on to the caller, and the guard clears the flag on the way out.
    const std::optional<QString> printer = m_spooler->Destination(settings.printer);
    if (!printer) return;

    PrintProgress progress;
    if (settings.showProgress) {
        progress.show();
        // No event loop runs before Submit, so the window is painted at once here instead of on a
        // later event.
        progress.repaint();
    }
    m_spooler->Submit(*printer, settings,
                      [this](QPainter& painter, QPointF resolution, QPointF offset) {
                          Paint(painter, resolution, offset);
                      });
    // Reached only when Submit did not throw, so a failed print is not told as a page gone out.
    // The flag is still set: a Print or Preview called from the listener returns at once.
    if (m_listener.pageOut) {
        m_listener.pageOut(
            CaseOfPage(m_page, m_numbers, std::string(), QDateTime::currentDateTime()));
    }
}

void TSculpForm::Preview() {
    if (m_generating) return;
    PreviewWindow::Actions actions;
    actions.print = [this] {
        // Print is called here from a window's action, and an exception must not travel through
        // Qt's event handling.
        try {
            Print();
        } catch (const std::exception& e) {
            ReportError(QString::fromUtf8(e.what()));
        }
    };
    actions.settings = [this] { return m_page.settings; };
    actions.storePrinterChoices = [this](const QPrinter& printer) {
        StorePrinterChoices(m_page.settings, printer);
    };
    actions.reportError = [this](const QString& message) { ReportError(message); };
    actions.numbersChosen = [this](const AppendixNumbers& numbers) {
        SetNumbers(numbers);
        if (m_listener.numbersChosen) m_listener.numbersChosen(numbers);
    };
    actions.saved = [this](const vertebra::CarriedCase& saved) {
        if (m_listener.pageOut) m_listener.pageOut(saved);
    };
    actions.sign = m_signer;

    QPointer<PreviewWindow> window;
    {
        // Covers only the building of the window. Were the flag still set during the loop below,
        // the preview's own print action would return at Print's first check.
        Generating generating(m_generating);
        // A snapshot: later fills do not reach it.
        window = new PreviewWindow(m_page, {m_numbers, TableDigest()}, std::move(actions));
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Closing deletes the window, its destroyed signal ends the loop and the QPointer turns null,
    // so the delete below then does nothing. Either way the window, whose actions hold `this`, is
    // gone before Preview returns.
    QEventLoop loop;
    connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    window->showMaximized();
    loop.exec();
    delete window.data();  // still open when the application is ending
}
