/*
 * Answers the preview's questions with real dialogs, and lets another implementation take their
 * place. Callers go through PreviewDialogs::Current(), which follows one pointer shared by the
 * whole program; Install redirects it. Each dialog runs modally and lives only for its call, so
 * its answers are copied or taken out before the method returns, and a cancel comes back as an
 * empty value or false.
 */
#include "report/PreviewDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QWidget>
#include <cstdint>

#include "report/AppendixNumbersDialog.h"
#include "report/PasswordDialog.h"

namespace {

class QtDialogs : public PreviewDialogs {
public:
    std::optional<SavingChoice> AskAppendixNumbers(QWidget* parent,
                                                   const AppendixNumbers& current) override {
        AppendixNumbersDialog dialog(current, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return SavingChoice{dialog.Numbers(), dialog.Sign()};
    }

    std::optional<vertebra::SigningKey> ChooseSigningKey(QWidget* parent,
                                                         const QString& file) override {
        const QString title = QStringLiteral("Ключ подписи для %1").arg(QFileInfo(file).fileName());
        // Where the system keeps the user's certificates (Windows), its own selection offers
        // those fit to sign with, as other programs there do; a key file where it offers none,
        // or cannot be shown.
        const auto owner = parent ? static_cast<std::uintptr_t>(parent->window()->winId()) : 0;
        // Three outcomes follow. A thumbprint means a certificate was chosen, and pkcs12 is left
        // unset. No thumbprint with `offered` true counts as a cancel, so the user is not asked
        // again for a file. No thumbprint with `offered` false goes on to the key file and its
        // password.
        const vertebra::CertificateChoice choice =
            vertebra::ChooseSigningCertificate(owner, title.toStdString());
        if (!choice.thumbprint.empty()) {
            vertebra::SigningKey chosen;
            chosen.thumbprint = choice.thumbprint;
            return chosen;
        }
        if (choice.offered) return std::nullopt;
        const QString key = QFileDialog::getOpenFileName(
            parent, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("PKCS#12 (*.p12 *.pfx);;Все файлы (*)"));
        if (key.isEmpty()) return std::nullopt;
        PasswordDialog dialog(QDir::toNativeSeparators(key), parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        vertebra::SigningKey chosen;
        // Built from UTF-16 so that a Cyrillic file name does not depend on the system's narrow
        // code page.
        chosen.pkcs12 = std::filesystem::path(key.toStdU16String());
        chosen.password = dialog.TakePassword();
        return chosen;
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

// The caller keeps ownership, so `dialogs` must stay alive until another Install replaces it.
// There is no locking around the pointer; a change is seen by the next Current() call, while a
// reference already obtained still leads to the old object.
void PreviewDialogs::Install(PreviewDialogs* dialogs) {
    current = dialogs ? dialogs : &qtDialogs;
}
