/*
 * Keeps the dialogs in use behind one pointer, which starts at Qt's own and goes back to them when
 * nullptr is installed, so Current() has an object to return.
 */
#include "shell/CaseDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "shell/ErrorReport.h"

namespace {

class QtDialogs : public CaseDialogs {
public:
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }

    bool Confirm(QWidget* parent, const QString& question) override {
        QMessageBox box(QMessageBox::Question, ApplicationTitle(), question,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setObjectName(QStringLiteral("ConfirmBox"));
        box.setDefaultButton(QMessageBox::No);
        // No is the default button, and closing the box counts as No, so a stray Enter or Escape
        // does not confirm.
        return box.exec() == QMessageBox::Yes;
    }
};

QtDialogs qtDialogs;
CaseDialogs* current = &qtDialogs;

}  // namespace

CaseDialogs& CaseDialogs::Current() {
    return *current;
}

void CaseDialogs::Install(CaseDialogs* dialogs) {
    current = dialogs ? dialogs : &qtDialogs;
}
