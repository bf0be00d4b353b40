// Printing when the spooler cannot take the page: each failure shows one error box that names the
// printer and the reason, no job stays behind, the window goes on, and once the cause is mended
// the next print arrives. Every case starts from a freshly started private spooler.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

#include "ModalAnswers.h"
#include "PrivateSpooler.h"
#include "ProgramWindows.h"
#include "ShownWindows.h"
#include "report/PrForm.h"
#include "report/PreviewWindow.h"
#include "report/PrintError.h"
#include "report/PrintSpooler.h"
#include "shell/Form1c.h"

namespace {

enum class Via { Button, Preview };

// Windows' print path (Wine's here) tells the program only that the system could not complete
// the job, in the system's words; and Wine takes the printers in when a program starts, so a
// printer removed or a default unset later is not seen. Those cases have no Windows message.
constexpr const char* NotCompletedOnWindows =
    "Приложение не напечатано: не удалось завершить задание для принтера «Capture» (";

bool OnWindows() {
    return QSysInfo::productType() == QLatin1String("windows");
}

struct FaultCase {
    const char* name;
    Via via;
    const char* printer;  // the printer a printer setup chooses first; "" for the default
    std::function<bool(const PrivateSpooler&)> breakIt;
    const char* message;
    std::function<bool(const PrivateSpooler&)> mend;
    const char* arrivesAt;          // the queue the print after mending goes to
    const char* windows = nullptr;  // how the message begins on Windows
};

// The one error box shown is the case's message, or on Windows begins as the case says.
void ExpectMessage(const QStringList& shown, const char* message, const char* windows) {
    ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
    if (OnWindows()) {
        EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(windows))) << shown[0].toStdString();
    } else {
        EXPECT_EQ(shown[0], QString::fromUtf8(message));
    }
}
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

int Admin(const char* program, const QStringList& arguments) {
    return PrivateSpooler::Run(QString::fromLatin1(program), arguments);
}

class PrintFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_spooler.Configured());
        ASSERT_TRUE(m_spooler.Restart());
        ASSERT_TRUE(m_spooler.AddQueue("Other"));
        m_program.Open();
        m_form = m_program.Form();
    }

    QWidget* Find(const char* name) const { return m_form->findChild<QWidget*>(name); }

    // Prints the way the case says: with the Print button, or from a preview opened for it.
    void Print(Via via) {
        if (via == Via::Button) {
            QTest::mouseClick(Find("SpeedButton1"), Qt::LeftButton);
            return;
        }
        ShownWindows shown;
        shown.When("PreviewWindow", [] {
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* preview = qobject_cast<PreviewWindow*>(w);
                    if (!preview || !preview->isVisible()) continue;
                    preview->findChild<QAction*>("Print")->trigger();
                    preview->close();
                }
            });
        });
        QTest::mouseClick(Find("SpeedButton2"), Qt::LeftButton);
    }

    // Chooses a printer in a preview's printer setup.
    void Choose(const QString& printer) {
        ShownWindows shown;
        shown.When("PreviewWindow", [this, printer] {
            QTimer::singleShot(0, [this, printer] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* preview = qobject_cast<PreviewWindow*>(w);
                    if (!preview || !preview->isVisible()) continue;
                    m_answers.AnswerPrinterSetup([printer](QPrinter& p) {
                        p.setPrinterName(printer);
                        return true;
                    });
                    preview->findChild<QAction*>("PrinterSetup")->trigger();
                    preview->close();
                }
            });
        });
        QTest::mouseClick(Find("SpeedButton2"), Qt::LeftButton);
    }

    PrivateSpooler m_spooler;
    ModalAnswers m_answers;
    ProgramWindows m_program;
    TForm1* m_form = nullptr;
};

TEST_P(PrintFaults, OneBoxNoJobAndTheNextPrintArrives) {
    const FaultCase& c = GetParam();
    if (OnWindows() && !c.windows) GTEST_SKIP() << "not to be seen by a program under Wine";
    if (*c.printer) Choose(c.printer);
    QTest::keyClicks(m_form->Edit(1), "60");
    ASSERT_TRUE(c.breakIt(m_spooler));

    Print(c.via);
    ExpectMessage(m_answers.Texts(), c.message, c.windows);
    EXPECT_TRUE(PrivateSpooler::ActiveJobs().isEmpty());
    EXPECT_TRUE(m_spooler.Jobs(c.arrivesAt).empty());

    // Nothing typed is lost and the window goes on.
    EXPECT_EQ(m_form->Edit(1)->text(), "60");
    QTest::keyClicks(m_form->Edit(2), "23");
    EXPECT_FALSE(m_form->Edit(18)->text().isEmpty());

    ASSERT_TRUE(c.mend(m_spooler));
    Print(c.via);
    EXPECT_EQ(m_spooler.WaitFor(1, c.arrivesAt).size(), 1u);
    EXPECT_EQ(m_answers.Boxes().size(), 1u);
}

bool Recreated(const PrivateSpooler& spooler, const char* queue) {
    return Admin("lpadmin", {"-x", queue}) == 0 && spooler.AddQueue(queue);
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, PrintFaults,
    ::testing::Values(
        FaultCase{"QueueNotAcceptingJobs", Via::Button, "",
                  [](const PrivateSpooler&) { return Admin("cupsreject", {"Capture"}) == 0; },
                  "Приложение не напечатано: принтер «Capture» не принимает задания.",
                  [](const PrivateSpooler&) { return Admin("cupsaccept", {"Capture"}) == 0; },
                  "Capture", NotCompletedOnWindows},
        FaultCase{"QueueNotAcceptingJobsFromThePreview", Via::Preview, "",
                  [](const PrivateSpooler&) { return Admin("cupsreject", {"Capture"}) == 0; },
                  "Приложение не напечатано: принтер «Capture» не принимает задания.",
                  [](const PrivateSpooler&) { return Admin("cupsaccept", {"Capture"}) == 0; },
                  "Capture", NotCompletedOnWindows},
        FaultCase{
            "SpoolerNotRunning", Via::Button, "", [](const PrivateSpooler& s) { return s.Stop(); },
            "Приложение не напечатано: служба печати не отвечает, принтер по умолчанию "
            "недоступен.",
            [](const PrivateSpooler& s) { return s.Restart(); }, "Capture", NotCompletedOnWindows},
        FaultCase{"ChosenPrinterDeleted", Via::Preview, "Other",
                  [](const PrivateSpooler&) {
                      return Admin("lpadmin", {"-x", "Other"}) == 0;
                  },
                  "Приложение не напечатано: принтер «Other», выбранный в настройке принтера, "
                  "больше не установлен.",
                  [](const PrivateSpooler& s) { return s.AddQueue("Other"); }, "Other"},
        // Deleting the default queue leaves no default; adding it back does not make it one.
        FaultCase{"NoDefaultPrinter", Via::Button, "",
                  [](const PrivateSpooler& s) {
                      return Admin("lpadmin", {"-x", "Other"}) == 0 && Recreated(s, "Capture");
                  },
                  "Приложение не напечатано: принтер по умолчанию не назначен (установлены: "
                  "Capture).",
                  [](const PrivateSpooler&) {
                      return Admin("lpadmin", {"-d", "Capture"}) == 0;
                  },
                  "Capture"},
        FaultCase{"JobRejected", Via::Button, "Other",
                  [](const PrivateSpooler& s) {
                      return Admin("lpadmin", {"-x", "Other"}) == 0 &&
                             s.AddQueue("Other", VERTEBRA_TEST_CUPS "/postscript-only.ppd");
                  },
                  "Приложение не напечатано: принтер «Other» отклонил задание (Unsupported "
                  "document-format \"application/pdf\").",
                  [](const PrivateSpooler& s) { return Recreated(s, "Other"); }, "Other"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintFaultsMidway, SpoolerGoneWhileThePageIsMade) {
    PrivateSpooler spooler;
    ASSERT_TRUE(spooler.Restart());
    ProgramWindows program;
    program.Open();
    ModalAnswers answers;
    ShownWindows shown;
    shown.When("PrintProgress", [&spooler] {
        // The page is being generated: the spooler goes away before it is handed over.
        ASSERT_TRUE(spooler.Stop());
    });
    QTest::mouseClick(program.Form()->findChild<QWidget*>("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(shown.names, QStringList{"PrintProgress"});
    ExpectMessage(answers.Texts(),
                  "Приложение не напечатано: служба печати не отвечает, принтер «Capture» "
                  "недоступен.",
                  NotCompletedOnWindows);
    ASSERT_TRUE(spooler.Restart());
    QTest::mouseClick(program.Form()->findChild<QWidget*>("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(spooler.WaitFor(1).size(), 1u);
    EXPECT_EQ(answers.Boxes().size(), 1u);
}

// The failures no spooler here can be made to show: the page cannot be begun or completed. A
// spooler of the test's own stands in for the system's.
class FailingPage : public PrintSpooler {
public:
    explicit FailingPage(PrintError::Reason reason) : m_reason(reason) {}
    std::optional<QString> Destination(const ReportPrinterSettings&) override {
        return QStringLiteral("Capture");
    }
    void Submit(const QString& printer, const ReportPageSettings&, const PagePaint&) override {
        throw PrintError(m_reason, printer,
                         m_reason == PrintError::Reason::PageNotFinished
                             ? QStringLiteral("No space left on device")
                             : QString());
    }

private:
    PrintError::Reason m_reason;
};

TEST(PrintFaultsOfThePage, CannotBeStartedOrFinished) {
    const std::pair<PrintError::Reason, const char*> cases[] = {
        {PrintError::Reason::PageNotStarted,
         "Приложение не напечатано: не удалось начать страницу для принтера «Capture»."},
        {PrintError::Reason::PageNotFinished,
         "Приложение не напечатано: не удалось завершить задание для принтера «Capture» (No "
         "space left on device)."},
    };
    for (const auto& [reason, message] : cases) {
        ProgramWindows program;
        program.Open();
        program.Report()->SetSpooler(std::make_unique<FailingPage>(reason));
        ModalAnswers answers;
        QTest::mouseClick(program.Form()->findChild<QWidget*>("SpeedButton1"), Qt::LeftButton);
        EXPECT_EQ(answers.Texts(), QStringList{QString::fromUtf8(message)});
    }
}

}  // namespace
