// The dialog that asks for the appendix's two numbers, driven by keys and the clipboard,
// offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "KeyTyping.h"
#include "report/AppendixNumbersDialog.h"

namespace {

// Runs the dialog modally, as the preview does, `keys` acting on it once it shows; returns the
// numbers when it was accepted.
std::optional<AppendixNumbers> Ask(const AppendixNumbers& offered,
                                   const std::function<void(AppendixNumbersDialog&)>& keys) {
    AppendixNumbersDialog dialog(offered, nullptr);
    QTimer::singleShot(0, &dialog, [&] {
        while (QApplication::focusWidget() == nullptr)
            QTest::qWait(10);
        keys(dialog);
        if (dialog.isVisible()) dialog.reject();
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Numbers();
}

QLineEdit* Field(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(name);
}

}  // namespace

TEST(AppendixNumbersDialog, TypedAppendixFirstThenTabThenConclusionAndEnter) {
    const auto numbers = Ask({}, [](AppendixNumbersDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Номера приложения");
        EXPECT_EQ(QApplication::focusWidget(), Field(dialog, "AppendixNumber"));
        TypeKeys(QApplication::focusWidget(), "12");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Field(dialog, "ConclusionNumber"));
        TypeKeys(QApplication::focusWidget(), "345/2026");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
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
    EXPECT_EQ(kept, (AppendixNumbers{"7", "8"}));
}

// The page's line has room for MaxAppendixNumberLength characters: more is refused as typed or
// pasted, whole, never cut; so is a line break.
TEST(AppendixNumbersDialog, RefusesWhatTheLineCannotHoldNeverCutting) {
    const QString longest(MaxAppendixNumberLength, u'9');
    const auto numbers = Ask({}, [&](AppendixNumbersDialog& dialog) {
        QLineEdit* appendix = Field(dialog, "AppendixNumber");
        TypeKeys(appendix, longest + "0");
        EXPECT_EQ(appendix->text(), longest);
        QLineEdit* conclusion = Field(dialog, "ConclusionNumber");
        conclusion->setFocus();
        QApplication::clipboard()->setText(longest + "12");
        conclusion->paste();
        EXPECT_EQ(conclusion->text(), "");
        QApplication::clipboard()->setText("1\n2");
        conclusion->paste();
        EXPECT_EQ(conclusion->text(), "");
        QApplication::clipboard()->setText("17/2026");
        conclusion->paste();
        EXPECT_EQ(conclusion->text(), "17/2026");
        QTest::keyClick(conclusion, Qt::Key_Return);
    });
    EXPECT_EQ(numbers, (AppendixNumbers{longest, "17/2026"}));
    EXPECT_TRUE(IsAcceptableNumber(longest));
    EXPECT_FALSE(IsAcceptableNumber(longest + "0"));
    EXPECT_FALSE(IsAcceptableNumber("1\t2"));
}
