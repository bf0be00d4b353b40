// Printing where the spooler answers but has no printer at all: nothing is printed, nothing is
// shown and nothing is said; the preview still works.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>

#include "ModalAnswers.h"
#include "ProgramWindows.h"
#include "ShownWindows.h"
#include "report/PrForm.h"
#include "report/PreviewWindow.h"
#include "shell/Form1c.h"

namespace {

TEST(NoPrinter, PrintDoesNothingAndSaysNothing) {
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty())
        << "the test's spooler has no queue";
    ProgramWindows program;
    program.Open();
    TForm1& form = *program.Form();
    TSculpForm& report = *program.Report();

    ModalAnswers answers;
    ShownWindows shown;
    QTest::mouseClick(form.findChild<QWidget*>("SpeedButton1"), Qt::LeftButton);
    EXPECT_TRUE(answers.Boxes().empty());
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(", ").toStdString();
    // The fill has taken place all the same.
    EXPECT_EQ(report.Label(u"QRLabel127").text, "Ровнягин К.С.");

    // The preview opens, and printing from it does nothing either.
    bool previewed = false;
    shown.When("PreviewWindow", [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* preview = qobject_cast<PreviewWindow*>(w);
                if (!preview || !preview->isVisible()) continue;
                previewed = true;
                shown.names.clear();
                preview->findChild<QAction*>("Print")->trigger();
                EXPECT_TRUE(shown.names.isEmpty());
                preview->close();
            }
        });
    });
    QTest::mouseClick(form.findChild<QWidget*>("SpeedButton2"), Qt::LeftButton);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(answers.Boxes().empty());
}

}  // namespace
