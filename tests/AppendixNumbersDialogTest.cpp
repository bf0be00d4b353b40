// The dialogs that ask for the appendix's two numbers and for the signing key's password, driven
// by keys and the clipboard, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "KeyTyping.h"
#include "report/AppendixNumbersDialog.h"
#include "report/PasswordDialog.h"

namespace {

// Runs the dialog modally, as the preview does, `keys` acting on it once it shows; returns the
// numbers when it was accepted.
std::optional<AppendixNumbers> Ask(const AppendixNumbers& offered,
                                   const std::function<void(AppendixNumbersDialog&)>& keys) {
    AppendixNumbersDialog dialog(offered, nullptr);
    // Queued before exec() because exec() blocks: the callback runs inside the dialog's own event
    // loop. The references it captures stay valid, as Ask cannot return before exec() does.
    QTimer::singleShot(0, &dialog, [&] {
        // Keys need a focused widget to go to, and focus may arrive only some events after the
        // dialog shows; qWait keeps those events running.
        while (QApplication::focusWidget() == nullptr)
            QTest::qWait(10);
        keys(dialog);
        // If the keys left the dialog open, exec() would never return and the test would hang. A
        // dialog already accepted is hidden by now, so its result is not overwritten.
        if (dialog.isVisible()) dialog.reject();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Numbers();
}

// Looks the field up by its object name, so renaming it in the dialog breaks these tests; an
// unknown name gives null.
QLineEdit* Field(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(name);
}

}  // namespace

TEST(AppendixNumbersDialog, TypedAppendixFirstThenTabThenConclusionAndEnter) {
    const auto numbers = Ask({}, [](AppendixNumbersDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Номера приложения");
        EXPECT_EQ(QApplication::focusWidget(), Field(dialog, "AppendixNumber"));
        // The focused widget is asked for anew at each step, so the typing follows the real focus
        // and a wrong tab order makes the test fail.
        TypeKeys(QApplication::focusWidget(), "12");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Field(dialog, "ConclusionNumber"));
        TypeKeys(QApplication::focusWidget(), "345/2026");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // Ends the test if the dialog was cancelled, before the empty optional is dereferenced.
    ASSERT_TRUE(numbers);
    EXPECT_EQ(*numbers, (AppendixNumbers{"12", "345/2026"}));
}

TEST(AppendixNumbersDialog, EscCancelsAndOfferedNumbersStandUntilChanged) {
    EXPECT_FALSE(Ask({"7", "8"}, [](AppendixNumbersDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    const auto kept = Ask({"7", "8"}, [](AppendixNumbersDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // Comparing the optional itself needs no check first: a cancelled dialog gives an empty one,
    // which equals no pair of numbers.
    EXPECT_EQ(kept, (AppendixNumbers{"7", "8"}));
}

// The page's line has room for MaxAppendixNumberLength characters: more is refused as typed or
// pasted, whole, never cut; so is a line break.
TEST(AppendixNumbersDialog, RefusesWhatTheLineCannotHoldNeverCutting) {
    const QString longest(MaxAppendixNumberLength, u'9');
    const auto numbers = Ask({}, [&](AppendixNumbersDialog& dialog) {
        QLineEdit* appendix = Field(dialog, "AppendixNumber");
        // One character too many, typed key by key: the final 0 is refused and the nines before it
        // stay.
        TypeKeys(appendix, longest + "0");
        EXPECT_EQ(appendix->text(), longest);
        QLineEdit* conclusion = Field(dialog, "ConclusionNumber");
        conclusion->setFocus();
        // Two characters over the limit in a single paste. The field must stay empty, not take the
        // part that would fit.
        QApplication::clipboard()->setText(longest + "12");
        conclusion->paste();
        EXPECT_EQ(conclusion->text(), "");
        QApplication::clipboard()->setText("1\n2");
        conclusion->paste();
        EXPECT_EQ(conclusion->text(), "");
        // An acceptable paste after two refusals shows that the field still takes text and that
        // paste() does reach it.
        QApplication::clipboard()->setText("17/2026");
        conclusion->paste();
        EXPECT_EQ(conclusion->text(), "17/2026");
        QTest::keyClick(conclusion, Qt::Key_Return);
    });
    EXPECT_EQ(numbers, (AppendixNumbers{longest, "17/2026"}));
    // The same rule asked directly: the longest number passes, one character more does not, and
    // neither does a tab inside.
    EXPECT_TRUE(IsAcceptableNumber(longest));
    EXPECT_FALSE(IsAcceptableNumber(longest + "0"));
    EXPECT_FALSE(IsAcceptableNumber("1\t2"));
}

// Signing is the user's choice each time, after the two numbers in the tab order.
TEST(AppendixNumbersDialog, SigningIsOffUntilChosenAfterTheNumbers) {
    for (const bool chosen : {false, true}) {
        // Built here and not through Ask, which returns only the numbers, while this test also
        // needs Sign() from the closed dialog.
        AppendixNumbersDialog dialog({"1", "2"}, nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            while (QApplication::focusWidget() == nullptr)
                QTest::qWait(10);
            // Focus starts in the appendix number, so the first Tab leads to the conclusion number
            // and the second to the check box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* sign = dialog.findChild<QCheckBox*>("SignAppendix");
            EXPECT_EQ(QApplication::focusWidget(), sign);
            EXPECT_EQ(sign->text(), "Подписать электронной подписью");
            EXPECT_FALSE(sign->isChecked());
            if (chosen) QTest::keyClick(sign, Qt::Key_Space);
            // Pressed while the check box has the focus: Return must accept the dialog from there
            // too, without changing the choice.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (dialog.isVisible()) dialog.reject();
        });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.Sign(), chosen);
        EXPECT_EQ(dialog.Numbers(), (AppendixNumbers{"1", "2"}));
    }
}

// The password is typed unseen, taken out once, and the field keeps nothing of it.
TEST(PasswordDialog, MaskedTakenOnceAndLeavesNothingInTheField) {
    PasswordDialog dialog("expert.p12", nullptr);
    QTimer::singleShot(0, &dialog, [&] {
        while (QApplication::focusWidget() == nullptr)
            QTest::qWait(10);
        auto* field = dialog.findChild<QLineEdit*>("KeyPassword");
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        TypeKeys(field, "пароль 1");
        QTest::keyClick(field, Qt::Key_Return);
        // Closes a dialog that Return did not accept, so that exec() ends and the assertion below
        // fails instead of the test hanging.
        if (dialog.isVisible()) dialog.reject();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const vertebra::Secret password = dialog.TakePassword();
    // Compares bytes, so the Cyrillic letters and the blank must come back in the same encoding as
    // this literal.
    EXPECT_STREQ(password.c_str(), "пароль 1");
    auto* field = dialog.findChild<QLineEdit*>("KeyPassword");
    // Looked at after the password was taken, so the test does not settle whether accepting or
    // taking empties the field.
    EXPECT_EQ(field->text(), "");
    // A second call must give an empty secret, not the same password again.
    EXPECT_EQ(dialog.TakePassword().size(), 0u);
}
