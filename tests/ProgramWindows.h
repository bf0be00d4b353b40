#pragma once

// The measurement window and the appendix as start-up makes them, for the tests that drive the
// program: created, published as Form1 and SculpForm, shown and active.

#include <QApplication>
#include <QTest>
#include <memory>

#include "report/PrForm.h"
#include "shell/ErrorReport.h"
#include "shell/Form1c.h"

class ProgramWindows {
public:
    ProgramWindows() = default;
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;
    ~ProgramWindows() {
        SculpForm = nullptr;
        Form1 = nullptr;
    }

    // Returns once the window is the active one, the focus in it; should it never be, the test's
    // time limit ends it. (The Windows platform tells a window is active before Qt has made it so.)
    void Open() {
        m_form = std::make_unique<TForm1>();
        Form1 = m_form.get();
        m_report = std::make_unique<TSculpForm>(nullptr);
        SculpForm = m_report.get();
        ConnectWindowAndReport(*m_form, *m_report);
        m_form->show();
        while (QApplication::activeWindow() != m_form.get())
            QTest::qWait(10);
    }

    TForm1* Form() const { return m_form.get(); }
    TSculpForm* Report() const { return m_report.get(); }

private:
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TSculpForm> m_report;
};
