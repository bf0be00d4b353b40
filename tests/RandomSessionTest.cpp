// A long random session at the real window: typing, deleting, pasting (up to a megabyte),
// cutting, "+NAN", conclusions, experts, and now and then a print or a preview. After every event
// the grade cells and tallies must be what a fresh assessment of the cells gives (or, after an
// error, what they were before), and every error must have shown exactly one box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <random>

#include "KeyTyping.h"
#include "ModalAnswers.h"
#include "PrivateSpooler.h"
#include "ProgramWindows.h"
#include "core/AssessMeasurements.h"
#include "report/PrForm.h"
#include "report/PreviewWindow.h"
#include "shell/CellTexts.h"
#include "shell/Form1c.h"

namespace {

using namespace vertebra;

// Drives the form through its own widgets with seeded random keys, clicks and clipboard work, and
// judges the display against a second assessment computed here. Cells 1 to 16 take the input and
// cells 17 to 32 show the grade codes, with five labels for the tallies. Each event runs between
// begin(), which notes the box count and the input texts, and check(), which lets the event loop
// settle and compares Displayed() with Expected(). The last display is carried from event to
// event, because it must still stand when an assessment fails.
class RandomSession : public ::testing::Test {
protected:
    void SetUp() override {
        m_program.Open();
        m_form = m_program.Form();
        for (int k = 1; k <= 5; ++k)
            m_tallies[k - 1] = m_form->findChild<QLabel*>(QStringLiteral("Label%1").arg(k));
        // Emptied first because the test ends by comparing the number of jobs with its own count
        // of prints.
        m_spooler.Clear();
    }

    struct Shown {
        QStringList codes, tallies;
        bool operator==(const Shown&) const = default;
    };
    Shown Displayed() const {
        Shown shown;
        for (int n = 17; n <= 32; ++n)
            shown.codes << m_form->Edit(n)->text();
        for (QLabel* tally : m_tallies)
            shown.tallies << tally->text();
        return shown;
    }
    // What the window must show now, or nothing when the assessment ends with an error.
    std::optional<Shown> Expected() const {
        const CellTexts texts([this](int i) { return m_form->Edit(i + 1)->text(); });
        try {
            const GradeCounts counts = AssessMeasurements(texts.Texts());
            Shown shown;
            // Both lists must follow the window's order, codes as in cells 17 to 32 and tallies as
            // in Label1 to Label5, or equal results would compare as different.
            for (auto code : GradeCodes)
                shown.codes << QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
            for (Grade g : TallyOrder)
                shown.tallies << QString::number(counts[g]);
            return shown;
        } catch (const FloatingPointError&) {
            return std::nullopt;
        }
    }

    QString RandomText(int maxLength) {
        // Digits fill 40 of the 57 places, so about 70% of the characters drawn are digits and
        // many texts come close to a number.
        static const QString alphabet =
            QString::fromUtf8("0123456789012345678901234567890123456789.,eE+-  мм:abcдЖ\t");
        const int length = std::uniform_int_distribution<int>(0, maxLength)(m_rng);
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<int>(0, alphabet.size() - 1)(m_rng)];
        return text;
    }
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // The fixed seed makes a failure repeatable with the same standard library. Adding or removing
    // a draw changes the events that follow it.
    std::mt19937 m_rng{20261211};
    PrivateSpooler m_spooler;
    ProgramWindows m_program;
    TForm1* m_form = nullptr;
    std::array<QLabel*, 5> m_tallies{};
};

TEST_F(RandomSession, TenThousandEventsAndEveryResultChecked) {
    ModalAnswers answers;
    auto boxes = [&answers] { return static_cast<int>(answers.Boxes().size()); };
    int events = 0, mismatches = 0, errors = 0, megabytePastes = 0, prints = 0, previews = 0;
    // Taken before the first event, since that event may already end in an error and then needs a
    // display to be compared with.
    Shown before = Displayed();
    auto inputs = [this] {
        QStringList texts;
        for (int n = 1; n <= 16; ++n)
            texts << m_form->Edit(n)->text();
        return texts;
    };
    int boxesBefore = 0;
    QStringList inputsBefore;
    auto begin = [&] {
        boxesBefore = boxes();
        inputsBefore = inputs();
    };
    // Checks the window after one event.
    auto check = [&](int kind, int n) {
        // Work still queued by the event must run before the cells and boxes are read.
        QCoreApplication::processEvents();
        const std::optional<Shown> expected = Expected();
        const Shown shown = Displayed();
        // A second check that does not rely on Expected(): the number of non-empty codes must
        // equal the sum of the tallies, also while an old display stands after an error.
        int graded = 0, sum = 0;
        for (const QString& code : shown.codes)
            graded += !code.isEmpty();
        for (const QString& tally : shown.tallies)
            sum += tally.toInt();
        // An edit that ends in an error shows exactly one box; anything else shows none.
        const bool edited = inputs() != inputsBefore;
        // Clicking a conclusion while a cell is in error leaves the inputs alone, so no further
        // box is expected although the assessment still fails.
        const int boxesExpected = boxesBefore + (edited && !expected ? 1 : 0);
        const bool ok =
            (expected ? shown == *expected : shown == before) && boxes() == boxesExpected;
        errors += !expected;
        if (!ok || graded != sum) {
            // The first five mismatches are described and the rest only counted, which keeps a
            // broken run readable.
            if (++mismatches <= 5) {
                ADD_FAILURE() << "event " << events << " of kind " << kind << " in cell " << n
                              << ": boxes " << boxes() - boxesBefore << ", expected "
                              << boxesExpected - boxesBefore << ", error " << !expected
                              << ", edited " << edited;
            }
        }
        // Updated after a mismatch too, so the next error is compared with what the window really
        // showed last.
        before = shown;
        ++events;
    };
    int nanCell = 0;  // a cell holding "+NAN", cleared by the next event
    // A "+NAN" round adds four events, three checked inside its branch and one at the end of the
    // loop, so a run that stands at 9999 ends at 10003.
    while (events < 10000) {
        const int n = Pick(1, 16);
        QLineEdit* cell = m_form->Edit(n);
        const int kind = Pick(0, 999);
        begin();
        if (nanCell) {
            m_form->Edit(nanCell)->clear();
            nanCell = 0;
        } else if (kind < 450) {  // typing one character
            cell->setFocus();
            cell->setCursorPosition(Pick(0, static_cast<int>(cell->text().size())));
            const QString typed = RandomText(1).left(1);
            TypeKeys(cell, typed.isEmpty() ? QString("5") : typed);
        } else if (kind < 650) {  // deleting
            cell->setFocus();
            cell->setCursorPosition(Pick(0, static_cast<int>(cell->text().size())));
            QTest::keyClick(cell, Pick(0, 1) ? Qt::Key_Backspace : Qt::Key_Delete);
        } else if (kind < 780) {  // pasting, now and then a megabyte
            // One kind in a thousand, at most eight times, pastes 1 << 20 = 1048576 sevens.
            const bool huge = kind == 650 && megabytePastes < 8;
            megabytePastes += huge;
            QApplication::clipboard()->setText(huge ? QString(1 << 20, '7') : RandomText(12));
            cell->setFocus();
            if (Pick(0, 1)) cell->selectAll();
            QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        } else if (kind < 850) {  // cutting
            cell->setFocus();
            // A length of 0 selects nothing, so the cut leaves the text as it was and must not
            // show a box.
            cell->setSelection(Pick(0, static_cast<int>(cell->text().size())), Pick(0, 5));
            QTest::keyClick(cell, Qt::Key_X, Qt::ControlModifier);
        } else if (kind < 870) {  // "+NAN" at the front, key by key, each key an event
            cell->setFocus();
            cell->setCursorPosition(0);
            for (QChar key : QStringLiteral("+NA")) {
                TypeKeys(cell, key);
                check(kind, n);
                begin();
            }
            TypeKeys(cell, "N");
            nanCell = n;
        } else if (kind < 930) {  // the conclusion
            QTest::mouseClick(
                m_form->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(Pick(1, 3))),
                Qt::LeftButton);
        } else if (kind < 990) {  // the expert
            auto* expert = m_form->findChild<QComboBox*>("ComboBox1");
            if (Pick(0, 1)) {
                expert->setCurrentIndex(Pick(0, expert->count() - 1));
            } else {
                expert->setEditText(RandomText(20));
            }
        } else if (kind < 997) {
            QTest::mouseClick(m_form->findChild<QWidget*>("SpeedButton1"), Qt::LeftButton);
            ++prints;
        } else {
            // Queued before the click so that it can close the preview from an event loop running
            // inside the click. Set afterwards, it would come too late if the click returned only
            // once the preview had closed.
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (qobject_cast<PreviewWindow*>(w) && w->isVisible()) w->close();
                }
            });
            QTest::mouseClick(m_form->findChild<QWidget*>("SpeedButton2"), Qt::LeftButton);
            ++previews;
        }
        check(kind, n);
    }
    EXPECT_EQ(mismatches, 0) << "of " << events << " events";
    // These guard against an empty success: a run without errors, boxes or megabyte pastes would
    // have left those paths untried.
    EXPECT_GT(errors, 0);
    EXPECT_GT(boxes(), 0);
    EXPECT_GT(megabytePastes, 0);
    RecordProperty("events", events);
    std::printf(
        "random session: %d events, %d mismatches, %d with an error (%d boxes), %d megabyte "
        "pastes, "
        "%d prints, %d previews\n",
        events, mismatches, errors, boxes(), megabytePastes, prints, previews);
    if (m_spooler.Configured()) {
        EXPECT_EQ(m_spooler.WaitFor(static_cast<std::size_t>(prints)).size(),
                  static_cast<std::size_t>(prints));
    }
}

}  // namespace
