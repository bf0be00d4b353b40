// Qt's own dialogs, menus and buttons in the program speak Russian, as every text of the
// program's own does, whatever the user's locale.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <functional>
#include <memory>

#include "QStringPrinter.h"
#include "report/PrForm.h"
#include "report/PreviewWindow.h"
#include "shell/ErrorReport.h"
#include "shell/InputCell.h"

namespace {

// The texts a person reads on a window: its title, labels, buttons, group titles and actions.
QStringList VisibleTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text();
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        texts << group->title();
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text();
    return texts;
}

QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// English words left in the texts: runs of Latin letters, apart from a key's name after the tab
// of a menu entry, markup, and names that are the same in Russian.
QStringList EnglishWords(const QStringList& texts) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    static const QStringList sameInRussian = {QStringLiteral("PDF"), QStringLiteral("pdf"),
                                              QStringLiteral("CUPS")};
    QStringList found;
    for (QString text : texts) {
        text = text.section(QLatin1Char('\t'), 0, 0).remove(markup);
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured();
            if (!sameInRussian.contains(w)) found << w;
        }
    }
    return found;
}

struct RussianCase {
    const char* name;
    std::function<QStringList()> texts;
    bool qtsOwnOnlyOffWindows = false;  // Windows shows its own dialog, in its own language
};
void PrintTo(const RussianCase& c, std::ostream* os) {
    *os << c.name;
}

class QtInRussian : public ::testing::TestWithParam<RussianCase> {};

TEST_P(QtInRussian, NoEnglishWordLeft) {
    if (GetParam().qtsOwnOnlyOffWindows && QSysInfo::productType() == QLatin1String("windows"))
        GTEST_SKIP() << "the system's own dialog";
    const QStringList texts = GetParam().texts();
    ASSERT_FALSE(texts.join(QString()).trimmed().isEmpty());
    EXPECT_EQ(EnglishWords(texts), QStringList())
        << texts.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, QtInRussian,
    ::testing::Values(
        // The preview's "Save as PDF" when the system has no file dialog of its own, offering
        // a Russian name in the documents folder.
        RussianCase{"SaveAsPdfFileDialog",
                    [] {
                        const QString offered =
                            QDir(
                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                .filePath(QStringLiteral(
                                    "Приложение к заключению эксперта от 13.12.2026.pdf"));
                        QFileDialog dialog(nullptr, QStringLiteral("Сохранить в PDF"), offered,
                                           QStringLiteral("PDF (*.pdf)"));
                        dialog.setOption(QFileDialog::DontUseNativeDialog);
                        dialog.setAcceptMode(QFileDialog::AcceptSave);
                        return VisibleTexts(&dialog);
                    }},
        RussianCase{"PrinterSetupDialog",
                    [] {
                        QPrinter printer(QPrinter::HighResolution);
                        QPrintDialog dialog(&printer);
                        return VisibleTexts(&dialog);
                    },
                    true},
        RussianCase{"PreviewWindow",
                    [] {
                        const TSculpForm report(nullptr);
                        PreviewWindow preview(report.Page(), {});
                        return VisibleTexts(&preview);
                    }},
        RussianCase{"MeasurementCellMenu",
                    [] {
                        InputCell cell;
                        cell.setText(QStringLiteral("55.6"));
                        const std::unique_ptr<QMenu> menu(cell.createStandardContextMenu());
                        return MenuTexts(menu.get());
                    }},
        RussianCase{"ErrorBoxButton",
                    [] {
                        const std::unique_ptr<QMessageBox> box =
                            MakeErrorBox(QStringLiteral("Ошибка"));
                        return QStringList{box->button(QMessageBox::Ok)->text()};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
