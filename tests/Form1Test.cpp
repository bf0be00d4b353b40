// The measurement window, driven as the expert drives it: by keys, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "KeyTyping.h"
#include "ModalAnswers.h"
#include "ProgramWindows.h"
#include "SettingsStore.h"
#include "core/Grade.h"
#include "core/MeasurementCatalogue.h"
#include "report/PrForm.h"
#include "shell/ErrorReport.h"
#include "shell/FontStandIns.h"
#include "shell/Form1c.h"
#include "shell/FormLoader.h"
#include "shell/VertebraApplication.h"

namespace {

// Drives the measurement window with key and mouse events and checks what it then shows. The
// Window fixture opens the program's windows and gives access to the form's cells and tallies:
// cells 1 to 16 take readings, and the grade of cell n appears in cell n + 16. Where a message box
// is expected, a ModalAnswers object is made before the action that raises it, and the boxes are
// read from it afterwards. Other tests build the form or run start-up from altered settings and
// descriptions, or compare geometry, fonts and drawn pixels with the intended layout.
QString Utf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
QString Code(vertebra::Grade g) {
    return Utf8(vertebra::GradeDisplayString(g));
}

// The window and the report as start-up makes them, shown and active.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        m_program.Open();
        m_form = m_program.Form();
    }

    template <class T = QWidget>
    T* Find(const QString& name) const {
        // findChild matches the type as well as the name, so a wrong T gives null just as a wrong
        // name does. EXPECT_NE records that but does not stop the caller, which still receives the
        // null; ControlAsDesigned therefore asserts the result again before using it.
        T* w = m_form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLineEdit* Edit(int n) const { return m_form->Edit(n); }
    QString Tally(int k) const { return Find<QLabel>(QStringLiteral("Label%1").arg(k))->text(); }
    // The order is that of Label1 to Label5: certainly male, probably male, undetermined,
    // certainly female, probably female. A list such as 0, 1, 0, 1, 0 therefore means one probably
    // male and one certainly female.
    QStringList Tallies() const { return {Tally(1), Tally(2), Tally(3), Tally(4), Tally(5)}; }
    // Keys add to what the cell already holds: "4" and then "5" make 45. A test that wants a fresh
    // value clears the cell first or uses setText.
    void Type(int n, const QString& text) { TypeKeys(Edit(n), text); }

    ProgramWindows m_program;
    TForm1* m_form = nullptr;
};

TEST_F(Window, FirstDisplay) {
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(Edit(n)->text(), "") << n;
    EXPECT_EQ(Tallies(), QStringList({"0", "0", "0", "0", "0"}));  // never the design text "Num"
    EXPECT_TRUE(Find<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("RadioButton3")->isChecked());
    const auto* experts = Find<QComboBox>("ComboBox1");
    EXPECT_EQ(experts->currentText(), "Ровнягин К.С.");
    EXPECT_EQ(experts->count(), 4);
    // The first cell has the focus from the start, so readings can be typed without a click.
    EXPECT_EQ(QApplication::focusWidget(), Edit(1));

    // For a person to look at.
    m_form->grab().save(QDir::current().filePath("window-first-display.png"));
}

TEST_F(Window, EveryKeystrokeGradesAllSixteenCells) {
    // Row 1 has the bounds 55.6, 62.4, 82.9 and 91. Both 4 and the 45 that follows lie below the
    // first, and the fourth tally stays at 1, because grading a cell again replaces its earlier
    // count instead of adding to it.
    Type(1, "4");
    EXPECT_EQ(Edit(17)->text(), Code(vertebra::gdCertainlyFemale));
    EXPECT_EQ(Tallies(), QStringList({"0", "0", "0", "1", "0"}));
    Type(1, "5");  // 45
    EXPECT_EQ(Edit(17)->text(), Code(vertebra::gdCertainlyFemale));
    Type(2, "2");  // row 2: 22.2, 23.7, 27.7, 29.1
    EXPECT_EQ(Edit(18)->text(), Code(vertebra::gdCertainlyFemale));
    EXPECT_EQ(Tallies(), QStringList({"0", "0", "0", "2", "0"}));
    // 28 is above 27.7 and not above 29.1, so the second cell leaves certainly female for probably
    // male: the fourth tally falls from 2 to 1 while the second rises from 0 to 1.
    Type(2, "8");  // 28
    EXPECT_EQ(Edit(18)->text(), Code(vertebra::gdProbablyMale));
    EXPECT_EQ(Tallies(), QStringList({"0", "1", "0", "1", "0"}));
    // The number ends at the first letter, so row 16 is graded by 70, which is above its last
    // bound of 33.1. The letters that follow change neither the grade nor the tallies.
    Type(16, "70мм");
    EXPECT_EQ(Edit(32)->text(), Code(vertebra::gdCertainlyMale));
    EXPECT_EQ(Edit(16)->text(), "70мм");  // the text stays as typed
    EXPECT_EQ(Tallies(), QStringList({"1", "1", "0", "1", "0"}));
    // A pasted text is graded the same way.
    Edit(5)->setText("30,5");
    // The comma ends the number, so the value graded here is 30, not 30.5. setText sends no key
    // events, which shows that grading follows the change of the text and not the keyboard.
    EXPECT_EQ(Edit(21)->text(), Code(vertebra::gdUndetermined));
    EXPECT_EQ(Tallies(), QStringList({"1", "1", "1", "1", "0"}));
}

TEST_F(Window, EmptyingACellEmptiesItsCodeAndLowersItsTally) {
    Type(3, "30");
    EXPECT_EQ(Edit(19)->text(), Code(vertebra::gdProbablyMale));
    EXPECT_EQ(Tally(2), "1");
    // The first Backspace leaves "3", which is still a number to grade; only the second one
    // empties the cell.
    QTest::keyClick(Edit(3), Qt::Key_Backspace);
    QTest::keyClick(Edit(3), Qt::Key_Backspace);
    EXPECT_EQ(Edit(19)->text(), "");
    EXPECT_EQ(Tallies(), QStringList({"0", "0", "0", "0", "0"}));
}

TEST_F(Window, NanShowsOneErrorAndKeepsThePreviousGrades) {
    // 91.01 lies just above the last bound of row 1, 91, so there is a certainly male grade and a
    // tally of 1 for the error to leave alone.
    Type(1, "91.01");
    // Made before the keys are typed, since the box appears during the typing and the test could
    // not go on while it stood open.
    ModalAnswers answers;
    Type(7, "+NAN");  // "+NA" is still a zero; the N completes the word
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, "Invalid floating point operation.");
    EXPECT_EQ(answers.Boxes()[0].title, ApplicationTitle());
    EXPECT_EQ(Edit(17)->text(), Code(vertebra::gdCertainlyMale));
    EXPECT_EQ(Tallies(), QStringList({"1", "0", "0", "0", "0"}));
    EXPECT_EQ(Edit(7)->text(), "+NAN");  // the text is kept
    // The window goes on: clearing the cell grades again.
    Edit(7)->clear();
    // The count of boxes still being 1 after another key in cell 1 shows that the error went away
    // together with the text that caused it.
    Type(1, "0");  // 91.010
    EXPECT_EQ(answers.Boxes().size(), 1u);
}

TEST_F(Window, EscapeInAnInputCellEndsTheProgram) {
    // The key is posted through a timer so that it arrives once exec is running; a quit asked for
    // before the loop starts would not end it. If Escape did not end the program, exec would not
    // return.
    QTimer::singleShot(0, [this] { QTest::keyClick(Edit(9), Qt::Key_Escape); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(m_form->isVisible());
}

TEST_F(Window, EscapeElsewhereDoesNotClose) {
    // The cast brings the line edit to the type that Find returns by default, because all the
    // elements of the braced list must have one type for the loop to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(Edit(20)), Find("ComboBox1"), Find("RadioButton1")}) {
        w->setFocus();
        // The key goes to whatever holds the focus after setFocus, as a key from the keyboard
        // would, and not to w directly.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(m_form->isVisible()) << w->objectName().toStdString();
    }
}

TEST_F(Window, TabVisitsTheInputsThenTheCheckedConclusion) {
    // Puts the focus on w as Tab itself would, presses Tab there and returns the widget where the
    // focus lands, so that each expectation below reads as one step of the tab order.
    auto tabFrom = [](QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    for (int n = 1; n < 16; ++n)
        EXPECT_EQ(tabFrom(Edit(n)), Edit(n + 1)) << n;
    // The read-only grade cells are passed over. From the conclusion the order goes back to cell 1
    // without stopping at the expert's box, which has its own key, Alt+E.
    EXPECT_EQ(tabFrom(Edit(16)), Find("RadioButton1"));
    EXPECT_EQ(tabFrom(Find("RadioButton1")), Edit(1));
    // The tab stop of the group is its checked button, so checking another one moves the stop with
    // it: cell 16 now leads to RadioButton3, and Tab from there goes to cell 1 again.
    QTest::mouseClick(Find("RadioButton3"), Qt::LeftButton);
    EXPECT_TRUE(Find<QRadioButton>("RadioButton3")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_EQ(tabFrom(Edit(16)), Find("RadioButton3"));
    EXPECT_EQ(tabFrom(Find("RadioButton3")), Edit(1));
    // Checking another conclusion changes nothing else.
    EXPECT_EQ(Tallies(), QStringList({"0", "0", "0", "0", "0"}));
}

// A caliper types each reading followed by Enter (many leave the factory so): Enter, and the
// keypad's, go on to the next tab stop exactly as Tab does, adding nothing to the text.
TEST_F(Window, EnterMovesOnAsTabDoes) {
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                         std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        // The lambda captures key and modifiers, which are structured bindings, by reference; this
        // needs C++20. The keypad's Enter carries the keypad modifier, as a real one does.
        auto enterFrom = [&](QWidget* w) {
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, key, modifiers);
            return QApplication::focusWidget();
        };
        for (int n = 1; n < 16; ++n)
            EXPECT_EQ(enterFrom(Edit(n)), Edit(n + 1)) << n;
        EXPECT_EQ(enterFrom(Edit(16)), Find("RadioButton1"));
    }
    // Had any Enter left a character in a cell, the text or the tallies would show it here, after
    // both rounds of keys.
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(Edit(n)->text(), "") << n;
    EXPECT_EQ(Tallies(), QStringList({"0", "0", "0", "0", "0"}));
}

// Without the mouse: the expert's name by its key, then the list's own keys; the conclusion, the
// group's one tab stop, by the arrows.
TEST_F(Window, TheNameAndTheConclusionByKeys) {
    auto* experts = Find<QComboBox>("ComboBox1");
    QTest::keyClick(Edit(5), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(experts->hasFocus());
    // The list stays closed, and Down takes the next name at once. The count after it shows that
    // choosing by key adds no item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(experts->currentText(), "Тельчуков Д.Л.");
    EXPECT_EQ(experts->count(), 4);

    Edit(16)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit(16), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Find("RadioButton1"));
    // Each move starts where the one before it ended, so the order of the rows matters: from
    // button 1 to 2, to 3, and back to 2. An arrow has to move both the focus and the mark.
    const struct {
        Qt::Key key;
        const char* marked;
    } moves[] = {{Qt::Key_Right, "RadioButton2"},
                 {Qt::Key_Right, "RadioButton3"},
                 {Qt::Key_Left, "RadioButton2"}};
    for (const auto& move : moves) {
        QTest::keyClick(QApplication::focusWidget(), move.key);
        EXPECT_EQ(QApplication::focusWidget(), Find(move.marked));
        for (const char* button : {"RadioButton1", "RadioButton2", "RadioButton3"}) {
            // One side is made a std::string so that the characters are compared; two const char
            // pointers would be compared by address. All three buttons are looked at, so a second
            // mark left behind would be found.
            EXPECT_EQ(Find<QRadioButton>(button)->isChecked(), button == std::string(move.marked))
                << move.marked << " " << button;
        }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit(1));
}

// What the mouse reaches has keys too, named where a user looks for them.
TEST_F(Window, TooltipsNameTheKeys) {
    EXPECT_EQ(Find("SpeedButton1")->toolTip(), "Печать (Ctrl+P)");
    EXPECT_EQ(Find("SpeedButton2")->toolTip(), "Просмотр (Ctrl+F2 или Ctrl+Shift+O)");
    EXPECT_EQ(Find("ComboBox1")->toolTip(), "Эксперт (Alt+E)");
}

// The list is the installation's names: what the expert types is the name on the page, and Enter
// adds nothing to the list.
TEST_F(Window, EnterInTheExpertBoxKeepsTheListAsInstalled) {
    auto* experts = Find<QComboBox>("ComboBox1");
    experts->setFocus();
    // The selection makes the first typed key replace the name on show; without it the new name
    // would be typed into the old one.
    experts->lineEdit()->selectAll();
    TypeKeys(experts->lineEdit(), "Новиков А.А.");
    // An editable QComboBox by default appends the typed text to its items on Enter. The count and
    // findText show that this does not happen here, while the text itself stays in the box.
    QTest::keyClick(experts->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(experts->count(), 4);
    EXPECT_EQ(experts->findText("Новиков А.А."), -1);
    EXPECT_EQ(experts->currentText(), "Новиков А.А.");
}

TEST_F(Window, ReportButtonsNeverTakeTheFocus) {
    Edit(4)->setFocus();
    for (const char* name : {"SpeedButton1", "SpeedButton2"}) {
        auto* button = Find<QToolButton>(name);
        // With NoFocus neither a click nor Tab takes the focus from the cell being filled in, so
        // typing can go on after a report button is used.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(button->autoRaise());
    }
    EXPECT_EQ(Find<QToolButton>("SpeedButton1")->text(), "Печать");
    EXPECT_EQ(Find<QToolButton>("SpeedButton2")->text(), "Просмотр");
}

// Stands in for the system's viewer: Qt hands it the files it would open.
class ViewerDouble : public QObject {
    Q_OBJECT

public:
    // Qt calls the handler by the name of its slot, so open has to remain a slot with this exact
    // name, and the class needs Q_OBJECT and the moc file included at the end.
    ViewerDouble() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The registration holds for the whole process and does not own this object. If it stayed, the
    // next file URL would be sent to an object already destroyed.
    ~ViewerDouble() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// What F1 must leave as it was: the values, the grades, the tallies and the focus.
struct WindowState {
    QStringList cells;
    QStringList tallies;
    QWidget* focus;
    // The defaulted comparison takes in each field, so a field added later is compared too. The
    // focus is compared by pointer: it has to be the very same widget, not one that looks alike.
    bool operator==(const WindowState&) const = default;
};

class Help : public Window {
protected:
    // The base SetUp comes first because it makes the form that Type needs. Two graded cells, one
    // of them with a comma in its text, give F1 something to disturb, and the focus is set to cell
    // 6 so that it is known before the key.
    void SetUp() override {
        Window::SetUp();
        Type(1, "91.01");
        Type(6, "35,8");
        Edit(6)->setFocus();
    }
    // The guide lies beside the test program and would outlast the test; the test of a missing
    // guide requires that there is none. Removing a file that does not exist only returns false.
    void TearDown() override { QFile::remove(TForm1::GuidePath()); }
    // A guide where the installation keeps it, beside the test program.
    void PutGuide() const {
        const QString guide = TForm1::GuidePath();
        // A failed ASSERT leaves this function only, and the calling test goes on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(guide).absolutePath()));
        QFile file(guide);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The header alone is enough, since these tests need the file to exist and do not read it.
        // The text reaches the disk when file closes at the end of the function.
        file.write("%PDF-1.4\n");
    }
    WindowState State() const {
        QStringList cells;
        for (int n = 1; n <= 32; ++n)
            cells << Edit(n)->text();
        return {cells, Tallies(), QApplication::focusWidget()};
    }
};

TEST_F(Help, F1OpensTheInstallationsGuideAndChangesNothing) {
    const QString guide = TForm1::GuidePath();
    PutGuide();
    const WindowState before = State();
    // The handler has to be in place before the key is pressed, or Qt would pass the URL to the
    // platform's own services. ModalAnswers is there to show that no error box came up along with
    // the viewer.
    ViewerDouble viewer;
    ModalAnswers answers;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_EQ(viewer.opened[0], QUrl::fromLocalFile(guide));
    EXPECT_TRUE(answers.Boxes().empty());
    EXPECT_TRUE(State() == before);
}

TEST_F(Help, F1WithTheGuideMissingNamesItInTheErrorBox) {
    const QString guide = TForm1::GuidePath();
    // A guide already lying there would turn this into the case above, so the test stops at once
    // and prints the path.
    ASSERT_FALSE(QFileInfo::exists(guide)) << guide.toStdString();
    const WindowState before = State();
    ViewerDouble viewer;
    ModalAnswers answers;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_TRUE(viewer.opened.empty());
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text,
              "Руководство пользователя не найдено: " + QDir::toNativeSeparators(guide) + ".");
    EXPECT_TRUE(State() == before);
    EXPECT_TRUE(m_form->isVisible());
}

// The offscreen platform has no viewer at all, as a system may have none for PDF files.
TEST_F(Help, F1WithAGuideTheSystemCannotOpenNamesItInTheErrorBox) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "this platform has a viewer";
    PutGuide();
    const WindowState before = State();
    // No ViewerDouble here: a registered handler would take the URL, and the opening would count
    // as a success.
    ModalAnswers answers;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, "Руководство пользователя не удалось открыть: " +
                                           QDir::toNativeSeparators(TForm1::GuidePath()) + ".");
    EXPECT_TRUE(State() == before);
}

TEST_F(Window, ScreenReaderNamesAndBoundsTooltips) {
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(Edit(n)->accessibleName(), Utf8(vertebra::MeasurementName(n)));
    }
    // 60 is above 55.6 and not above 62.4, hence probably female; 95 is above 91, hence certainly
    // male. The description has to follow both typed and set text, because the cell itself shows
    // only a short code.
    Type(1, "60");
    EXPECT_EQ(Edit(17)->accessibleDescription(), "вероятно женский");
    Edit(1)->setText("95");
    EXPECT_EQ(Edit(17)->accessibleDescription(), "достоверно мужской");
    EXPECT_EQ(Find<QLabel>("Label1")->accessibleName(), "Достоверно мужских");
    EXPECT_EQ(Find<QRadioButton>("RadioButton2")->accessibleName(), "Пол женский");
    // A bound belongs to the code on its left: 62.4 is still ВЖ, while 62.9 is already НП. The
    // whole number 91 is written without a decimal part.
    EXPECT_EQ(Find<QLabel>("Label27")->toolTip(),
              "ДЖ ≤ 55.6 < ВЖ ≤ 62.4 < НП ≤ 82.9 < ВМ ≤ 91 < ДМ");
    EXPECT_EQ(Find<QLabel>("Label15")->toolTip(), "ДЖ ≤ 15 < ВЖ ≤ 20 < НП ≤ 29 < ВМ ≤ 33.1 < ДМ");
}

TEST(ErrorBox, FullStopAddedAfterCharactersAboveIt) {
    // The last character is compared by its code with the full stop, 0x2E. A letter is above it
    // and gets a stop; the stop itself is not above it, so none is doubled.
    EXPECT_EQ(ErrorBoxText("Invalid floating point operation"),
              "Invalid floating point operation.");
    EXPECT_EQ(ErrorBoxText("Ends with a stop."), "Ends with a stop.");
    EXPECT_EQ(ErrorBoxText("Bang!"), "Bang!");  // '!' is below '.'
    // The closing bracket is 0x29 and the space further down is 0x20, both below 0x2E, so texts
    // ending in them stay as they are. Cyrillic letters are far above it and get the stop.
    EXPECT_EQ(ErrorBoxText("(x)"), "(x)");
    EXPECT_EQ(ErrorBoxText("a/"), "a/.");  // '/' is just above
    EXPECT_EQ(ErrorBoxText("Ошибка"), "Ошибка.");
    EXPECT_EQ(ErrorBoxText("trailing "), "trailing ");
    // There is no last character to compare, and an empty text stays empty instead of becoming a
    // lone stop.
    EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(ErrorBox, ErrorIconOkAndTheApplicationTitle) {
    // The box is built but not run, so its icon, buttons and texts can be read without a modal
    // loop. The caller owns it.
    const std::unique_ptr<QMessageBox> box = MakeErrorBox("Invalid floating point operation");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box->windowTitle(), ApplicationTitle());
    EXPECT_EQ(box->text(), "Invalid floating point operation.");
    EXPECT_FALSE(box->isVisible());
}

TEST(ErrorBox, TitleFromTheExecutableName) {
    // This program is form1_test: "Form1_test".
    EXPECT_EQ(ApplicationTitle(), "Form1_test");
}

// A window built with the settings an installation wrote where the program looks first: the
// registry's 32-bit view on Windows, the machine-wide settings file elsewhere.
std::vector<QString> ExpertsWith(const std::function<void(SettingsStore&)>& install,
                                 QString* shown) {
    // The view is chosen before install writes, so the values land in it, and both come before the
    // form, which fills its list while it is being constructed. The form is declared after the
    // store and is therefore destroyed before it.
    SettingsStore store;
    store.UseView(SettingsStore::View::Bits32);
    install(store);
    TForm1 form;
    const auto* experts = form.findChild<QComboBox*>("ComboBox1");
    std::vector<QString> items;
    for (int i = 0; i < experts->count(); ++i)
        items.push_back(experts->itemText(i));
    *shown = experts->currentText();
    return items;
}

TEST(WindowSettings, InstalledNamesReplaceTheBuiltInList) {
    QString shown;
    EXPECT_EQ(ExpertsWith(
                  [](SettingsStore& s) {
                      // Name1 is not set. The list closes the gap: it has two items, not an empty
                      // one in front, and the first name found is the one on show.
                      s.SetText("Name2", "Тельчуков Д.Л.");
                      s.SetText("Name3", "Новиков А.А.");
                  },
                  &shown),
              (std::vector<QString>{"Тельчуков Д.Л.", "Новиков А.А."}));
    EXPECT_EQ(shown, "Тельчуков Д.Л.");
}

TEST(WindowSettings, AKeyWithoutNamesLeavesTheListEmpty) {
    // Starting from a text that is not empty proves that the empty result was really assigned.
    QString shown = "unset";
    // A value that is no name is enough for the installed settings to count: the list is then
    // empty and does not fall back on the built-in names.
    EXPECT_TRUE(ExpertsWith([](SettingsStore& s) { s.SetText("Title", "Бюро"); }, &shown).empty());
    EXPECT_EQ(shown, "");
}

// A copy of the window's description with one change, to see how start-up takes it.
QString BrokenCopy(const QTemporaryDir& dir, const QByteArray& from, const QByteArray& to) {
    QFile source(TForm1::LayoutResource);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray ui = source.readAll();
    // If the description no longer held the text, the copy would be unbroken and start-up would go
    // on into its loop; this check tells which text has to be brought up to date.
    EXPECT_TRUE(ui.contains(from)) << from.toStdString();
    // Each occurrence is replaced. Where a text recurs, as the readOnly property may, the message
    // names the control at which the reader stops, Edit17 in the cases below.
    ui.replace(from, to);
    // The file name matters: one of the cases expects TFORM1.ui in the message.
    const QString path = dir.filePath("TFORM1.ui");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ui);
    return path;
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// The reason is a part of the expected message, not the whole of it.
struct BrokenCase {
    const char* name;
    QByteArray from, to;
    const char* reason;
};
// GoogleTest finds this function by the argument's type and prints the case by its name instead of
// its raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenLayout : public ::testing::TestWithParam<BrokenCase> {};

// Should start-up ever get as far as the loop, the test's time limit ends it.
TEST_P(BrokenLayout, OneBoxNoWindowExitZero) {
    // The directory is deleted with this object, so it has to live until Run has read the copy.
    QTemporaryDir dir;
    const QString path = BrokenCopy(dir, GetParam().from, GetParam().to);
    ModalAnswers answers;
    // The cast is unchecked: it holds only while the test program's application object is a
    // VertebraApplication.
    auto* app = static_cast<VertebraApplication*>(QCoreApplication::instance());
    EXPECT_EQ(app->Run(path, QString::fromLatin1(TSculpForm::LayoutResource)), 0);
    // ASSERT and not EXPECT, because the next line indexes the first box. Exactly one box also
    // means that a failed start is not reported twice on its way out.
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_TRUE(answers.Boxes()[0].text.contains(GetParam().reason))
        << answers.Boxes()[0].text.toStdString();
    // After a failed start the global pointer must not be left pointing at a half-built form, and
    // none of the widgets may remain on the screen.
    EXPECT_EQ(Form1, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

// Each case changes one text and expects the part of the message that tells what is wrong. The
// first text has to match the description byte for byte, blanks included. Some cases start from
// the same text to reach different checks: for readOnly, a number in place of the bool is a value
// of the wrong kind, while "yes" is the right kind with content that cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, BrokenLayout,
    ::testing::Values(
        BrokenCase{"HandlerThatDoesNotExist", "<slot>PrintProc()</slot>",
                   "<slot>PrintProcedure()</slot>", "Form1 has no handler PrintProcedure()"},
        BrokenCase{"EventThatDoesNotExist", "<signal>clicked()</signal>",
                   "<signal>pressedTwice()</signal>", "has no event pressedTwice()"},
        BrokenCase{"SenderThatDoesNotExist", "<sender>Edit7</sender>", "<sender>Edit77</sender>",
                   "it binds \"Edit77\", which it does not create"},
        BrokenCase{"MissingControl", "name=\"ComboBox1\"", "name=\"ComboBox2\"",
                   "it has no ComboBox1"},
        BrokenCase{"UnknownProperty", "<property name=\"readOnly\">",
                   "<property name=\"readOnlyX\">", "Edit17 has no property readOnlyX"},
        BrokenCase{"NotXml", "<ui version=\"4.0\">", "<ui version=\"4.0\"",
                   "TFORM1.ui cannot be used"},
        BrokenCase{"AnotherClass", "<widget class=\"TForm1\" name=\"Form1\">",
                   "<widget class=\"TForm2\" name=\"Form1\">", "TForm2"},
        BrokenCase{"ClassTheProgramLacks", "<widget class=\"QComboBox\" name=\"ComboBox1\">",
                   "<widget class=\"QFontComboBox\" name=\"ComboBox1\">",
                   "ComboBox1 is of class QFontComboBox, which the program does not have"},
        BrokenCase{"ValueOfAnotherKind", "<property name=\"readOnly\"><bool>true</bool>",
                   "<property name=\"readOnly\"><number>1</number>",
                   "readOnly of Edit17 cannot take a <number>"},
        BrokenCase{"NotABool", "<property name=\"readOnly\"><bool>true</bool>",
                   "<property name=\"readOnly\"><bool>yes</bool>", "yes is neither true nor false"},
        BrokenCase{"EnumOfAnotherProperty", "<enum>QFrame::Panel</enum>",
                   "<enum>Qt::ClickFocus</enum>", "Qt::ClickFocus is not a value of QFrame::Shape"},
        BrokenCase{"IncompleteGeometry",
                   "<rect><x>33</x><y>90</y><width>323</width><height>13</height></rect>",
                   "<rect><x>33</x><y>90</y><width>323</width></rect>", "a <rect> is incomplete"},
        BrokenCase{"NotAFont", "MS Sans Serif,-1,13,5,700,0,0,0,0,0,0,0,0,0,0,1",
                   "MS Sans Serif,-1,13,5", "MS Sans Serif,-1,13,5 is not a font"},
        BrokenCase{"LayoutsAreNotRead", "<widget class=\"QComboBox\" name=\"ComboBox1\">",
                   "<widget class=\"QComboBox\" name=\"ComboBox1\"><layout class=\"QVBoxLayout\"/>",
                   "it has <layout>, which the program does not read"},
        BrokenCase{"TabStopNotCreated", "<tabstop>Edit5</tabstop>", "<tabstop>Edit55</tabstop>",
                   "it binds \"Edit55\", which it does not create"},
        // The XML itself, read by the program's own reader.
        BrokenCase{"EndTagOfAnotherElement", "</tabstops>", "</tabs>",
                   "</tabs> ends no open <tabs>"},
        BrokenCase{"RootNeverEnds", "</ui>", "", "<ui> does not end"},
        BrokenCase{"UnquotedValue", "name=\"Edit5\"", "name=Edit5",
                   "the value of name is not quoted"},
        BrokenCase{"UnknownEntity", "<string>Печать</string>", "<string>&nbsp;Печать</string>",
                   "&nbsp; is not a character"},
        BrokenCase{"TextBetweenElements", "<tabstops>", "<tabstops>Edit1",
                   "text stands where elements belong"},
        BrokenCase{"DocumentType", "<ui version=\"4.0\">", "<!DOCTYPE ui>\n<ui version=\"4.0\">",
                   "a declaration the program does not read"}),
    [](const auto& info) { return info.param.name; });

// Character references and the named entities stand for their characters.
TEST(LayoutDescription, EntitiesAreTheirCharacters) {
    QTemporaryDir dir;
    // One reference is decimal and one hexadecimal: 1059 is 0x423, the letter У, and 0x441 is the
    // letter с. Together with the ampersand and the less-than sign they make up the title expected
    // below.
    const QString path = BrokenCopy(dir, "<string>Установление половой",
                                    "<string>&#1059;&#x441;тановление &amp; &lt;половой");
    const TForm1 form(path);
    EXPECT_EQ(form.windowTitle(), "Установление & <половой принадлежности I поясничного позвонка");
}

TEST(BrokenLayout, MissingDescriptionOfEitherClass) {
    // Each pass spoils one path and leaves the other valid: first the window's description, then
    // the report's. In the second pass the window could be built, yet it must not appear without
    // its report.
    for (int which = 0; which < 2; ++which) {
        // Made anew in each pass, so the count of boxes starts from zero.
        ModalAnswers answers;
        auto* app = static_cast<VertebraApplication*>(QCoreApplication::instance());
        const QString form =
            which == 0 ? "/no/such/TFORM1.ui" : QString::fromLatin1(TForm1::LayoutResource);
        const QString report = which == 1 ? "/no/such/TSCULPFORM.json"
                                          : QString::fromLatin1(TSculpForm::LayoutResource);
        EXPECT_EQ(app->Run(form, report), 0);
        ASSERT_EQ(answers.Boxes().size(), 1u) << which;
        EXPECT_TRUE(answers.Boxes()[0].text.contains("/no/such/"))
            << answers.Boxes()[0].text.toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible());
    }
}

}  // namespace

namespace {

struct ControlCase {
    QString name;
    QString parent;
    // Relative to the parent, not to the window: the cell at (7, 7) in Panel1, which is at (347,
    // 80), stands at (354, 87) in the window.
    QRect geometry;
    QString family;
    // Pixels and not points, so the expected size does not depend on the screen's resolution.
    int pixelSize;
    bool bold;
    QString text;
};
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name.toStdString();
}

// Every control of the window where the layout puts it, in its font, with its text.
std::vector<ControlCase> LayoutControls() {
    // GoogleTest calls this while it registers the tests, before any fixture exists, so it works
    // with plain values and touches no widget.
    std::vector<ControlCase> controls;
    const QString sans = "MS Sans Serif";
    // Measurement captions: label name, top and width of each row.
    const std::pair<const char*, int> captions[16][1] = {
        {{"Label27", 323}}, {{"Label29", 326}}, {{"Label33", 319}}, {{"Label34", 325}},
        {{"Label35", 326}}, {{"Label6", 324}},  {{"Label7", 321}},  {{"Label8", 325}},
        {{"Label12", 323}}, {{"Label13", 323}}, {{"Label9", 327}},  {{"Label11", 324}},
        {{"Label10", 325}}, {{"Label17", 319}}, {{"Label16", 317}}, {{"Label15", 328}}};
    // The rows are 21 pixels apart, which puts the caption of row 16 at 90 + 315 = 405. Even the
    // narrowest caption ends at 33 + 317 = 350, beyond the left edge of Panel1 at 347, so each one
    // runs on under the panel.
    for (int n = 1; n <= 16; ++n) {
        controls.push_back({captions[n - 1][0].first, "Form1",
                            QRect(33, 90 + 21 * (n - 1), captions[n - 1][0].second, 13), sans, 12,
                            false, Utf8(vertebra::CatalogueEntry(n).windowCaption)});
    }
    for (int n = 1; n <= 16; ++n) {
        // The same rectangle serves both panels, which keeps a grade level with its reading. The
        // cell of row 16 starts at 7 + 315 = 322 and ends at 340, within the panel's height of
        // 345.
        const QRect cell(7, 7 + 21 * (n - 1), 72, 18);
        controls.push_back(
            {QStringLiteral("Edit%1").arg(n), "Panel1", cell, "Arial", 11, false, ""});
        controls.push_back(
            {QStringLiteral("Edit%1").arg(16 + n), "Panel2", cell, "Arial", 11, false, ""});
    }
    const QString tnr = "Times New Roman";
    // The runs of blanks belong to the texts and must be kept. In Label37 they open the gaps in
    // which the three radio buttons stand, so a change to them has to go with the buttons'
    // positions.
    controls.insert(
        controls.end(),
        {
            {"Panel1", "Form1", QRect(347, 80, 85, 345), sans, 10, false, ""},
            {"Panel2", "Form1", QRect(438, 80, 85, 345), sans, 10, false, ""},
            {"Panel3", "Form1", QRect(30, 7, 235, 42), sans, 10, false, ""},
            {"Panel4", "Form1", QRect(128, 54, 289, 24), sans, 10, false, ""},
            {"Panel5", "Form1", QRect(272, 7, 251, 42), sans, 10, false, ""},
            {"Label26", "Panel3", QRect(13, 2, 157, 19), tnr, 16, true, "Достоверно мужских:"},
            {"Label1", "Panel3", QRect(182, 2, 32, 19), tnr, 16, true, "0"},
            {"Label31", "Panel3", QRect(13, 18, 158, 19), tnr, 16, true, "Вероятно     мужских:"},
            {"Label2", "Panel3", QRect(182, 18, 32, 19), tnr, 16, true, "0"},
            {"Label30", "Panel4", QRect(13, 2, 209, 19), tnr, 16, true,
             "Неопределенных признаков:"},
            {"Label3", "Panel4", QRect(232, 2, 32, 19), tnr, 16, true, "0"},
            {"Label28", "Panel5", QRect(21, 2, 159, 19), tnr, 16, true, "Достоверно  женских:"},
            {"Label4", "Panel5", QRect(198, 2, 32, 19), tnr, 16, true, "0"},
            {"Label32", "Panel5", QRect(21, 20, 156, 19), tnr, 16, true, "Вероятно     женских:"},
            {"Label5", "Panel5", QRect(198, 20, 32, 19), tnr, 16, true, "0"},
            {"SpeedButton2", "Form1", QRect(32, 54, 89, 24), sans, 10, false, "Просмотр"},
            {"SpeedButton1", "Form1", QRect(424, 54, 97, 24), sans, 10, false, "Печать"},
            {"Label36", "Form1", QRect(5, 428, 74, 16), sans, 13, true, "ЭКСПЕРТ"},
            {"ComboBox1", "Form1", QRect(80, 428, 89, 21), sans, 10, false, "Ровнягин К.С."},
            {"Label37", "Form1", QRect(176, 428, 322, 16), sans, 13, false,
             "Пол мужской           женский            неопределенный"},
            {"RadioButton1", "Form1", QRect(272, 430, 17, 17), sans, 10, false, ""},
            {"RadioButton2", "Form1", QRect(360, 430, 17, 17), sans, 10, false, ""},
            {"RadioButton3", "Form1", QRect(504, 430, 17, 17), sans, 10, false, ""},
        });
    return controls;
}

// Window already derives from the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class WindowLayout : public Window, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(WindowLayout, ControlAsDesigned) {
    const ControlCase& c = GetParam();
    QWidget* w = Find(c.name);
    ASSERT_NE(w, nullptr);
    // Style settings can alter a widget's font when it is polished, so this is done before the
    // font is read.
    w->ensurePolished();
    EXPECT_EQ(w->parentWidget()->objectName(), c.parent);
    EXPECT_EQ(w->geometry(), c.geometry);
    EXPECT_EQ(w->font().family(), c.family);
    // Where the system lacks "MS Sans Serif", the captions' size is drawn at the pixel size that
    // gives its widths (see CaptionsOnScreen).
    const bool captionStandIn =
        c.family == "MS Sans Serif" && c.pixelSize == 12 && LacksOutline(u"MS Sans Serif");
    // Only the 12-pixel captions change, to 11 pixels, and only where the font is lacking; the
    // sans texts of 10 and 13 pixels keep their size.
    EXPECT_EQ(w->font().pixelSize(), captionStandIn ? 11 : c.pixelSize);
    EXPECT_EQ(w->font().bold(), c.bold);
    // At most one of the casts below succeeds, and for a panel none does, so its text stays empty
    // as the case expects. QAbstractButton covers the report buttons and the radio buttons alike.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (auto* combo = qobject_cast<QComboBox*>(w)) text = combo->currentText();
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Controls, WindowLayout, ::testing::ValuesIn(LayoutControls()),
                         [](const auto& info) { return info.param.name.toStdString(); });

QColor PixelOf(QWidget* w, QPoint at) {
    // The widget is rendered into an image of its own, so the point counts from its top left
    // corner. It is a device pixel and matches a layout pixel only at a scale of 1.
    return w->grab().toImage().pixelColor(at);
}

TEST_F(Window, FixedWindowWithItsCaptionAndColours) {
    EXPECT_EQ(m_form->windowTitle(), "Установление половой принадлежности I поясничного позвонка");
    EXPECT_EQ(m_form->size(), QSize(552, 455));
    // Equal minimum and maximum sizes are what fixes the window; the missing maximize button only
    // agrees with that.
    EXPECT_EQ(m_form->minimumSize(), QSize(552, 455));
    EXPECT_EQ(m_form->maximumSize(), QSize(552, 455));
    EXPECT_FALSE(m_form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(m_form->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(m_form->pos(), QPoint(204, 46));

    // Odd rows on lime, even rows on the window's own colour.
    EXPECT_EQ(PixelOf(Find("Label27"), QPoint(0, 0)), QColor(0, 255, 0));
    EXPECT_EQ(PixelOf(Find("Label29"), QPoint(0, 0)), m_form->palette().color(QPalette::Window));
    EXPECT_EQ(PixelOf(Find("Panel1"), QPoint(4, 4)), QColor(192, 192, 192));
    EXPECT_EQ(PixelOf(Find("Panel3"), QPoint(6, 20)), QColor(192, 192, 192));
    // The cells on the 3-D light colour; the grade cells are read-only and no tab stops.
    const QColor cell = PixelOf(Edit(20), QPoint(60, 9));
    // The three channels may differ by 6 in sum, for instance by 2 each, which leaves room for a
    // style that shades the cell slightly.
    const QColor light = m_form->palette().color(QPalette::Midlight);
    EXPECT_LE(std::abs(cell.red() - light.red()) + std::abs(cell.green() - light.green()) +
                  std::abs(cell.blue() - light.blue()),
              6)
        << cell.name().toStdString() << " against " << light.name().toStdString();
    EXPECT_TRUE(Edit(20)->isReadOnly());
    // A focus policy is a set of bits, so only the Tab bit is tested; the cell may still take the
    // focus by a click.
    EXPECT_FALSE(Edit(20)->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(Edit(4)->isReadOnly());
    // Tallies in blue, the expert's line in navy.
    auto hasColour = [](QWidget* w, QColor colour) {
        // One pixel of exactly this colour is enough. Smoothed edges of letters are mixed with the
        // background, so the match has to come from the inside of a stroke.
        const QImage image = w->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(hasColour(Find("Label30"), QColor(0, 0, 255)));
    EXPECT_TRUE(hasColour(Find("Label36"), QColor(0, 0, 128)));
    EXPECT_TRUE(hasColour(Find("Label37"), QColor(0, 0, 128)));
}

}  // namespace

namespace {

TEST_F(Window, NothingTypedOrPastedIsCutOff) {
    // Four characters and 2^20 - 4 more make 1048576, far beyond the 32767 that a QLineEdit keeps
    // by default. The x ends the number, and 55.6 is the first bound itself, so the grade is
    // certainly female.
    const QString megabyte = "55.6" + QString((1 << 20) - 4, 'x');
    Edit(1)->setText(megabyte);
    EXPECT_EQ(Edit(1)->text().size(), megabyte.size());
    EXPECT_EQ(Edit(17)->text(), Code(vertebra::gdCertainlyFemale));
}

}  // namespace

namespace {

bool Dark(QRgb pixel) {
    // The lime background has a grey value of 127 and the panel grey one of 192, so both stay
    // clear of the limit of 96, while black text has 0.
    return qGray(pixel) < 96;
}

// The captions as the expert sees them at a scale of 1: each measurement's name whole, ending at
// least 11 pixels left of the input panel that covers the label's end, and its leader a line in
// the label's lower rows all the way from the name to the panel.
TEST_F(Window, CaptionsOnScreen) {
    const QImage window = m_form->grab().toImage();
    ASSERT_EQ(window.size(), QSize(552, 455));  // one device pixel per layout pixel
    const int panel = Find("Panel1")->geometry().left();
    // Both start at the end that the first real value replaces: no name is narrower than 0, and no
    // leader can be as long as the panel's distance from the window's edge.
    int widestName = 0, shortestLeader = panel;
    for (int n = 1; n <= 16; ++n) {
        const QString caption = Utf8(vertebra::CatalogueEntry(n).windowCaption);
        QLabel* label = nullptr;
        // The label is looked up by its text and not by its name, so the check does not rest on
        // which label stands in which row.
        for (QLabel* l : m_form->findChildren<QLabel*>()) {
            if (l->text() == caption) label = l;
        }
        ASSERT_NE(label, nullptr) << n;
        const QRect box = label->geometry();
        const QFontMetrics metrics(label->font());
        // The caption is the name followed by underscores that draw the leader, so the name ends
        // before the first one. With labels starting at 33 and the panel at 347, a name may take
        // up to 303 pixels and still leave 11.
        const int name = metrics.horizontalAdvance(caption.left(caption.indexOf('_')));
        const int nameEnd = box.left() + name;
        widestName = std::max(widestName, name);
        shortestLeader = std::min(shortestLeader, panel - nameEnd);
        EXPECT_GE(panel - nameEnd, 11) << n << ": the leader is " << panel - nameEnd << " pixels";

        // The name's letters stand in the upper rows and end where the name ends.
        int lastInk = -1;
        // The label is 13 pixels high: the first nine rows are searched for letters, the last four
        // for the leader. The label is a child of the form, so its geometry can be used directly
        // in the window's image.
        for (int y = box.top(); y < box.top() + 9; ++y) {
            for (int x = box.left(); x < panel; ++x) {
                if (Dark(window.pixel(x, y))) lastInk = std::max(lastInk, x);
            }
        }
        // The advance width includes blank space after the last letter, so the ink may stop up to
        // 3 pixels short. The check after it catches ink in these rows beyond the name's end.
        EXPECT_GE(lastInk, nameEnd - 3) << n << ": the name is not drawn whole";
        EXPECT_LT(lastInk, nameEnd + 1) << n;
        // The leader line: ink in the label's lower rows at every column up to the panel.
        int gaps = 0;
        // A column counts as a gap if none of its four lower rows is dark. Counting the gaps
        // instead of stopping at the first lets the message tell a broken line from one that is
        // missing altogether.
        for (int x = nameEnd + 1; x < panel; ++x) {
            bool ink = false;
            for (int y = box.top() + 9; y <= box.bottom(); ++y)
                ink = ink || Dark(window.pixel(x, y));
            gaps += !ink;
        }
        EXPECT_EQ(gaps, 0) << n << ": the leader line has " << gaps << " empty columns";
    }
    // Recorded properties go into GoogleTest's report file, so the measured widths can be compared
    // between systems even when the test passes.
    RecordProperty("widest name", widestName);
    RecordProperty("shortest leader", shortestLeader);
    std::printf(
        "captions in %s %dpx: widest name %d pixels of %d before the panel, shortest leader "
        "%d pixels\n",
        qPrintable(QFontInfo(Find("Label27")->font()).family()),
        QFontInfo(Find("Label27")->font()).pixelSize(), widestName, panel - Find("Label27")->x(),
        shortestLeader);
}

// Every other text of the window in a font that stands in where the system lacks the designed
// one fits its box, and the conclusion's words leave the radio buttons their gaps.
TEST_F(Window, OtherTextsFitTheirBoxes) {
    struct Box {
        const char* name;
        QString text;
    };
    // The texts are given here instead of being read from the labels because a tally starts at
    // "0", while its box has to hold "16", the count when all sixteen readings get one grade.
    const Box boxes[] = {
        {"Label26", "Достоверно мужских:"},
        {"Label31", "Вероятно     мужских:"},
        {"Label30", "Неопределенных признаков:"},
        {"Label28", "Достоверно  женских:"},
        {"Label32", "Вероятно     женских:"},
        {"Label1", "16"},  // the widest tally
        {"Label36", "ЭКСПЕРТ"},
        {"Label37", "Пол мужской           женский            неопределенный"},
    };
    for (const Box& b : boxes) {
        QWidget* w = Find(b.name);
        const QFontMetrics metrics(w->font());
        EXPECT_LE(metrics.horizontalAdvance(b.text), w->width()) << b.name;
        EXPECT_LE(metrics.height(), w->height()) << b.name;
    }
    for (const char* name : {"SpeedButton1", "SpeedButton2"}) {
        auto* button = Find<QToolButton>(name);
        // 8 pixels of the width are kept back for the button's frame and margins.
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()),
                  button->width() - 8)
            << name;
    }
    auto* experts = Find<QComboBox>("ComboBox1");
    const QFontMetrics comboMetrics(experts->font());
    const int field = experts->lineEdit()->width() - 4;  // the line edit's own margins
    // The whole list is measured, not just the name on show, since any of them can be chosen.
    for (int i = 0; i < experts->count(); ++i) {
        EXPECT_LE(comboMetrics.horizontalAdvance(experts->itemText(i)), field)
            << experts->itemText(i).toStdString();
    }

    // "Пол мужской ( ) женский ( ) неопределенный ( )": each button in the gap after its word.
    QWidget* line = Find("Label37");
    const QFontMetrics metrics(line->font());
    const QString text = "Пол мужской           женский            неопределенный";
    // Gives the x in the window at which the text after the prefix starts, taking the label's text
    // to begin at its left edge.
    auto at = [&](const QString& prefix) { return line->x() + metrics.horizontalAdvance(prefix); };
    const QRect male = Find("RadioButton1")->geometry();
    const QRect female = Find("RadioButton2")->geometry();
    const QRect undetermined = Find("RadioButton3")->geometry();
    EXPECT_LE(at("Пол мужской"), male.left());
    // The first button covers 272 to 288, so "Пол мужской" has to end by 272 and "женский" must
    // not start before 288. The second button is checked in the same way against the words beside
    // it.
    EXPECT_GE(at(text.left(text.indexOf("женский"))), male.right());
    // 7 is the number of letters in "женский", which moves the position from the start of the word
    // to its end.
    EXPECT_LE(at(text.left(text.indexOf("женский") + 7)), female.left());
    EXPECT_GE(at(text.left(text.indexOf("неопределенный"))), female.right());
    // No word follows the last button, so it has only a left side to check.
    EXPECT_LE(at(text), undetermined.left());
}

}  // namespace

namespace {

// Each input cell tells which number it was graded by when its text is not a plain number in
// full; the text, the grade and the look of the cell stay as they are.
struct NoteCase {
    const char* name;
    const char* typed;
    // Expected both as tooltip and as accessible description; empty where the text is a number in
    // full and there is nothing to add.
    const char* note;
    vertebra::Grade grade;  // in row 1: 55.6, 62.4, 82.9, 91
};
void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

class CellNote : public Window, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(CellNote, SaysWhichNumberWasGraded) {
    const NoteCase& c = GetParam();
    // Taken before typing, so that a note which also recoloured the cell would be noticed.
    const QPalette look = Edit(1)->palette();
    Type(1, QString::fromUtf8(c.typed));
    EXPECT_EQ(Edit(1)->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(Edit(1)->toolTip(), QString::fromUtf8(c.note));
    EXPECT_EQ(Edit(1)->accessibleDescription(), QString::fromUtf8(c.note));
    EXPECT_EQ(Edit(17)->text(), Code(c.grade));
    EXPECT_EQ(Edit(1)->palette(), look);
    // Cleared, the cell has nothing to say.
    Edit(1)->clear();
    // The note has to go with the text, or it would describe a number that is no longer in the
    // cell.
    EXPECT_EQ(Edit(1)->toolTip(), "");
    EXPECT_EQ(Edit(1)->accessibleDescription(), "");
    // As a caliper sends it, the reading and Enter: graded as typed by hand, and on to the next.
    Edit(1)->setFocus(Qt::TabFocusReason);
    // The cell was cleared above, so the same reading is typed into it afresh; the note and the
    // grade must then outlast both the Enter and the loss of the focus.
    Type(1, QString::fromUtf8(c.typed));
    QTest::keyClick(Edit(1), Qt::Key_Return);
    EXPECT_EQ(Edit(1)->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(Edit(1)->toolTip(), QString::fromUtf8(c.note));
    EXPECT_EQ(Edit(17)->text(), Code(c.grade));
    EXPECT_EQ(QApplication::focusWidget(), Edit(2));
}

// The values lie on or near the bounds: 62.4 and 5.56e1, which is 55.6, still belong to the lower
// grade. "62,9" is read as 62 and graded probably female, while 62.9 is undetermined, which is why
// the comma gets a note of its own. 1e400 is beyond the largest double, about 1.8e308, but needs
// no note as its text is a number in full; the infinity followed by a unit does.
INSTANTIATE_TEST_SUITE_P(
    Texts, CellNote,
    ::testing::Values(
        NoteCase{"PlainNumber", "55.6", "", vertebra::gdCertainlyFemale},
        NoteCase{"BlanksAround", " 62.4 ", "", vertebra::gdProbablyFemale},
        NoteCase{"WithExponent", "5.56e1", "", vertebra::gdCertainlyFemale},
        NoteCase{"PointAboveABound", "62.9", "", vertebra::gdUndetermined},  // 62.4 < 62.9
        NoteCase{"Comma", "62,9",
                 "Принято к оценке: 62 (запятая завершает число; десятичный разделитель — точка)",
                 vertebra::gdProbablyFemale},
        NoteCase{"Unit", "70мм", "Принято к оценке: 70", vertebra::gdUndetermined},
        NoteCase{"SecondPoint", "82.9.1", "Принято к оценке: 82.9", vertebra::gdUndetermined},
        NoteCase{"WordsFirst", "мм70", "Принято к оценке: 0 (в тексте нет числа)",
                 vertebra::gdNone},
        NoteCase{"BlanksOnly", "   ", "Принято к оценке: 0 (в тексте нет числа)", vertebra::gdNone},
        // Beyond the double range: a number in full all the same.
        NoteCase{"Huge", "1e400", "", vertebra::gdNone},
        NoteCase{"InfinityAndMore", "+INF мм", "Принято к оценке: бесконечность",
                 vertebra::gdNone}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include "Form1Test.moc"
