#include "report/PreviewDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>

#include "report/AppendixNumbersDialog.h"

namespace {

class QtDialogs : public PreviewDialogs {
public:
    std::optional<AppendixNumbers> AskAppendixNumbers(QWidget* parent,
                                                      const AppendixNumbers& current) override {
        AppendixNumbersDialog dialog(current, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Numbers();
    }

    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }

    bool SetUpPrinter(QWidget* parent, QPrinter& printer) override {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrinterSetup"));
        dialog.setWindowTitle(QStringLiteral("Настройка принтера"));
        dialog.setMinMax(1, 1);  // the appendix is one page
        return dialog.exec() == QDialog::Accepted;
    }
};

QtDialogs qtDialogs;
PreviewDialogs* current = &qtDialogs;

}  // namespace

PreviewDialogs& PreviewDialogs::Current() {
    return *current;
}

void PreviewDialogs::Install(PreviewDialogs* dialogs) {
    current = dialogs ? dialogs : &qtDialogs;
}
