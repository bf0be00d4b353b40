/*
 * Builds the program's error boxes and shows them, or hands their title and text to an installed
 * presenter instead.
 */
#include "shell/ErrorReport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {
ErrorBoxPresenter presenter;
}

QString ApplicationTitle() {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Cut at the first full stop: "vertebra.exe" gives "vertebra", then "Vertebra".
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size()
                                                     : name.indexOf(QLatin1Char('.')));
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
    // The full stop's code is 46. "Failed" gains one, since 'd' is 100; "Failed!" does not, since
    // '!' is 33, and neither does a text that already ends in a full stop.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, ApplicationTitle(),
                                             ErrorBoxText(message), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("ErrorBox"));
    // Qt's Russian translation keeps the Latin "OK"; the button reads in Cyrillic, as Russian
    // Windows writes it.
    box->button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    return box;
}

ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter replacement) {
    return std::exchange(presenter, std::move(replacement));
}

void ShowException(const QString& message) {
    if (presenter) {
        // RunHandler calls this from a noexcept function, so a presenter that throws there ends
        // the program.
        presenter(ApplicationTitle(), ErrorBoxText(message));
        return;
    }
    MakeErrorBox(message)->exec();
}
