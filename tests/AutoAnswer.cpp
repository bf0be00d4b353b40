// Linked into a test build of the program: answers every error box as a user pressing OK would,
// and writes to standard output what the program showed.

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "shell/ErrorReport.h"

namespace {

int boxes = 0;

class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Show && widget && widget->isWindow()) {
            std::printf("window shown: %s\n", qPrintable(widget->objectName()));
            std::fflush(stdout);
        }
        return false;
    }
};

void Install() {
    SetErrorBoxPresenter([](const QString& title, const QString& text) {
        std::printf("box %d: %s: %s\n", ++boxes, qPrintable(title), qPrintable(text));
        std::fflush(stdout);
    });
    qApp->installEventFilter(new ShowWatcher(qApp));
    std::atexit([] { std::printf("boxes: %d\n", boxes); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
