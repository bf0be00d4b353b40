// Qt's own dialogs, menus and buttons in the program speak Russian, as every text of the
// program's own does, whatever the user's locale.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
#include <QToolBar>
#include <QTranslator>
#include <functional>
#include <memory>
#include <set>

#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "report/PrForm.h"
#include "report/PreviewWindow.h"
#include "shell/ErrorReport.h"
#include "shell/InputCell.h"

namespace {

// The texts a person reads on a window: its title, labels, buttons, group titles and actions.
QStringList VisibleTexts(QWidget* window) {
    // The title goes in first, so the list is never empty, though a window without a title
    // contributes an empty string. findChildren searches the whole tree below the window and
    // includes hidden widgets, so texts on parts not currently shown are read too.
    QStringList texts{window->windowTitle()};
    for (QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text();
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        texts << group->title();
    // An action shown on a tool button can appear twice, once through the button and once here.
    // That does no harm, as the texts are only searched for words, not counted.
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text();
    return texts;
}

// Reads the menu's own entries without descending into submenus. Separators usually give empty
// strings, which hold no words.
QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// English words left in the texts: runs of Latin letters, apart from a key's name after the tab
// of a menu entry, markup, and names that are the same in Russian.
QStringList EnglishWords(const QStringList& texts) {
    // A run needs two letters, so a lone Latin letter passes. A mnemonic mark inside a word splits
    // it but does not hide it: "Co&py" still yields "Co" and "py".
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    // Compared as whole runs and with case, so "PDF (*.pdf)" passes while "Pdf" would be reported.
    static const QStringList sameInRussian = {QStringLiteral("PDF"), QStringLiteral("pdf"),
                                              QStringLiteral("CUPS")};
    QStringList found;
    for (QString text : texts) {
        // The cut at the tab comes first, so "&Копировать\tCtrl+C" becomes "&Копировать" and
        // "Ctrl" is not taken for an English word. The loop variable is a copy because it is
        // rewritten here.
        text = text.section(QLatin1Char('\t'), 0, 0).remove(markup);
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured();
            if (!sameInRussian.contains(w)) found << w;
        }
    }
    return found;
}

// The texts come from a function, not a ready list, so a case's widgets are built when its test
// runs, with the application object in place, and not when the cases are registered.
struct RussianCase {
    const char* name;
    std::function<QStringList()> texts;
    bool qtsOwnOnlyOffWindows = false;  // Windows shows its own dialog, in its own language
};
// GoogleTest finds this overload by argument type and prints the case's name; otherwise it would
// fall back to dumping the struct's bytes.
void PrintTo(const RussianCase& c, std::ostream* os) {
    *os << c.name;
}

class QtInRussian : public ::testing::TestWithParam<RussianCase> {};

TEST_P(QtInRussian, NoEnglishWordLeft) {
    // Decided before texts() is called, so a skipped case never builds its dialog.
    if (GetParam().qtsOwnOnlyOffWindows && QSysInfo::productType() == QLatin1String("windows"))
        GTEST_SKIP() << "the system's own dialog";
    const QStringList texts = GetParam().texts();
    // Without this check a case that collected nothing would pass, since an empty list has no
    // English words either.
    ASSERT_FALSE(texts.join(QString()).trimmed().isEmpty());
    EXPECT_EQ(EnglishWords(texts), QStringList())
        << texts.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, QtInRussian,
    ::testing::Values(
        // The preview's "Save as PDF" where the system has no file dialog of its own (Linux
        // without a desktop's), offering a Russian name in the documents folder.
        RussianCase{"SaveAsPdfFileDialog",
                    [] {
                        const QString offered =
                            QDir(
                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                .filePath(QStringLiteral(
                                    "Приложение к заключению эксперта от 13.12.2026.pdf"));
                        QFileDialog dialog(nullptr, QStringLiteral("Сохранить в PDF"), offered,
                                           QStringLiteral("PDF (*.pdf)"));
                        // Makes Qt build the dialog from its own widgets, which VisibleTexts can
                        // then find as children. A dialog drawn by the desktop would leave none to
                        // read.
                        dialog.setOption(QFileDialog::DontUseNativeDialog);
                        // The mode decides what the accept button says, so it is set before the
                        // texts are read.
                        dialog.setAcceptMode(QFileDialog::AcceptSave);
                        return VisibleTexts(&dialog);
                    },
                    true},
        RussianCase{"PrinterSetupDialog",
                    [] {
                        // Declared before the dialog, which keeps a pointer to it, so that the
                        // printer is destroyed last.
                        QPrinter printer(QPrinter::HighResolution);
                        QPrintDialog dialog(&printer);
                        return VisibleTexts(&dialog);
                    },
                    true},
        RussianCase{"PreviewWindow",
                    [] {
                        // The report owns the page handed to the preview, so it is declared first
                        // and outlives the window.
                        const TSculpForm report(nullptr);
                        PreviewWindow preview(report.Page(), {}, {});
                        return VisibleTexts(&preview);
                    }},
        RussianCase{"MeasurementCellMenu",
                    [] {
                        InputCell cell;
                        cell.setText(QStringLiteral("55.6"));
                        // The caller owns the menu Qt returns. Declared after the cell, it is
                        // deleted first and detaches from the cell, so it is not deleted twice.
                        const std::unique_ptr<QMenu> menu(cell.createStandardContextMenu());
                        return MenuTexts(menu.get());
                    }},
        RussianCase{"ErrorBoxButton",
                    [] {
                        const std::unique_ptr<QMessageBox> box =
                            MakeErrorBox(QStringLiteral("Ошибка"));
                        // The button belongs to the box, so its text is copied into the list
                        // before the box goes. This relies on the box having an Ok button.
                        return QStringList{box->button(QMessageBox::Ok)->text()};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's own translation of Qt's texts, which the Windows folder ships in place of Qt's:
// every text the widgets ask the translators for while a window or menu the user meets on
// Windows is open must be in it. Windows draws its own file, print and page-setup dialogs.
class OwnTranslationRecorder : public QTranslator {
public:
    // Only notes whether loading worked, because GoogleTest's ASSERT macros cannot be used in a
    // constructor; tests check Loaded() before they rely on the recorder. The path is relative to
    // the running program, so an application object must already exist.
    OwnTranslationRecorder() {
        m_loaded = m_own.load(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../translations/qtbase_ru.qm"));
    }
    bool Loaded() const { return m_loaded; }

    // Qt asks the translator installed last first, and moves on to earlier ones when it returns a
    // null text. A miss is therefore noted here and still passed on, so the window shows what it
    // would have shown without the recorder.
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        const QString text = m_own.translate(context, source, disambiguation, n);
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        // Sources without Latin letters, such as "%1:" with only punctuation around a number,
        // would need no translation; the letter test looks at the source, so "%1" passes and
        // "&Copy" does not.
        if (text.isEmpty() && QString::fromUtf8(source).contains(latin)) {
            const QMutexLocker lock(&m_mutex);
            // The set keeps one entry for a text asked for repeatedly, written as the context and
            // the quoted source: QLineEdit "No such text".
            m_missed.insert(QStringLiteral("%1 \"%2\"")
                                .arg(QString::fromUtf8(context), QString::fromUtf8(source)));
        }
        return text;
    }
    // The base class would call itself empty, since the loaded data sit in m_own, and Qt treats an
    // empty translator as having nothing to install.
    bool isEmpty() const override { return false; }

    QStringList Missed() const {
        const QMutexLocker lock(&m_mutex);
        return QStringList(m_missed.begin(), m_missed.end());
    }

private:
    QTranslator m_own;
    bool m_loaded = false;
    // Both are mutable because translate() is const yet has to record. The lock is there because
    // Qt allows translation from several threads.
    mutable QMutex m_mutex;
    mutable std::set<QString> m_missed;
};

// A failed ASSERT leaves only this helper, not its caller; the failure is still recorded against
// the running test.
void ShowAndClose(QWidget* window) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(50);  // whatever the first paint asks for
    window->close();
}

void ShowMenu(QMenu* menu) {
    // popup() returns at once, where exec() would block until somebody chose an entry.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Submenus are opened while their parent is still up, as a user would reach them, so texts
    // requested only on opening are asked for as well. The recursion ends at menus whose entries
    // have no submenu.
    for (QAction* action : menu->actions())
        if (action->menu()) ShowMenu(action->menu());
    menu->close();
}

struct SeenOnWindows {
    const char* name;
    std::function<void()> open;
};
void PrintTo(const SeenOnWindows& c, std::ostream* os) {
    *os << c.name;
}

class OwnTranslation : public ::testing::TestWithParam<SeenOnWindows> {};

TEST_P(OwnTranslation, LeavesNoQtTextInEnglish) {
    OwnTranslationRecorder recorder;
    ASSERT_TRUE(recorder.Loaded())
        << "translations/qtbase_ru.qm is not beside the build's programs";
    QCoreApplication::installTranslator(&recorder);
    // The windows are created inside this call, with the recorder already installed, so texts
    // requested by their constructors are caught too. An ASSERT failing inside returns here, and
    // the recorder is still removed.
    GetParam().open();
    QCoreApplication::removeTranslator(&recorder);
    EXPECT_EQ(recorder.Missed(), QStringList());
}

// The recorder sees a text its translation lacks, and lets one it has through translated.
TEST(OwnTranslationRecorder, TellsWhatTheTranslationLacks) {
    OwnTranslationRecorder recorder;
    ASSERT_TRUE(recorder.Loaded());
    QCoreApplication::installTranslator(&recorder);
    const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
    // No translator knows this text, so Qt hands back the source unchanged, and the recorder must
    // list it. "&Copy" is found and must not be listed.
    const QString unknown = QCoreApplication::translate("QLineEdit", "No such text");
    QCoreApplication::removeTranslator(&recorder);
    EXPECT_EQ(copy, QStringLiteral("&Копировать"));
    EXPECT_EQ(unknown, QStringLiteral("No such text"));
    EXPECT_EQ(recorder.Missed(), QStringList{QStringLiteral("QLineEdit \"No such text\"")});
}

INSTANTIATE_TEST_SUITE_P(
    WindowsAndMenus, OwnTranslation,
    ::testing::Values(
        SeenOnWindows{"MeasurementWindow",
                      [] {
                          ProgramWindows program;
                          program.Open();
                          QTest::qWait(50);
                      }},
        SeenOnWindows{"MeasurementCellMenu",
                      [] {
                          ProgramWindows program;
                          program.Open();
                          QLineEdit* cell = program.Form()->Edit(1);
                          cell->setText(QStringLiteral("55.6"));
                          // With text in the cell and all of it selected, entries such as cut and
                          // copy are enabled when the menu is made.
                          cell->selectAll();
                          const std::unique_ptr<QMenu> menu(cell->createStandardContextMenu());
                          ShowMenu(menu.get());
                      }},
        SeenOnWindows{"ExpertNameMenu",
                      [] {
                          ProgramWindows program;
                          program.Open();
                          auto* experts = program.Form()->findChild<QComboBox*>("ComboBox1");
                          ASSERT_NE(experts, nullptr);
                          // A combo box has a line edit only while it is editable; otherwise this
                          // pointer is null and there is no menu to ask for.
                          ASSERT_NE(experts->lineEdit(), nullptr);
                          const std::unique_ptr<QMenu> menu(
                              experts->lineEdit()->createStandardContextMenu());
                          ShowMenu(menu.get());
                          // The drop-down list is a window of its own, so it is opened separately
                          // from the context menu.
                          experts->showPopup();
                          QTest::qWait(50);
                          experts->hidePopup();
                      }},
        SeenOnWindows{"ErrorBox",
                      [] {
                          const std::unique_ptr<QMessageBox> box =
                              MakeErrorBox(QStringLiteral("Не удалось напечатать"));
                          ShowAndClose(box.get());
                      }},
        SeenOnWindows{"PreviewAndItsToolbarMenu",
                      [] {
                          const TSculpForm report(nullptr);
                          PreviewWindow preview(report.Page(), {}, {});
                          ShowAndClose(&preview);
                          // ShowAndClose left the window closed, and the steps below need it
                          // visible. It can be shown again because closing only hides it.
                          preview.show();
                          const std::unique_ptr<QMenu> menu(preview.createPopupMenu());
                          // QMainWindow returns null here when it has no toolbars or dock widgets
                          // to list.
                          ASSERT_NE(menu, nullptr);
                          ShowMenu(menu.get());
                          // Without the toolbar, narrowing the window would exercise nothing and
                          // the case would still pass.
                          ASSERT_NE(preview.findChild<QToolBar*>("PreviewTools"), nullptr);
                          preview.resize(120, 300);  // the toolbar's overflow button
                          QTest::qWait(50);
                          preview.close();
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
