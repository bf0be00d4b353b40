// Linked into a test build of the program: once the main window is first painted, writes to
// standard output what it holds (each input cell, the expert, the numbers on the page) and
// ends the program.

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "report/PrForm.h"
#include "shell/Form1c.h"

namespace {

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!m_done && event->type() == QEvent::Paint && object == Form1) {
            m_done = true;
            for (int n = 1; n <= 32; ++n) {
                std::printf("Edit%d: [%s]\n", n, qPrintable(Form1->Edit(n)->text()));
            }
            if (SculpForm) {
                std::printf("numbers: [%s] [%s]\n", qPrintable(SculpForm->Numbers().appendix),
                            qPrintable(SculpForm->Numbers().conclusion));
            }
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return false;
    }

private:
    bool m_done = false;
};

void Install() {
    qApp->installEventFilter(new FirstPaint(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
