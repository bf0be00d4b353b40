#pragma once

// «Номера приложения»: the appendix's number and its conclusion's (act's) number, asked before
// the appendix is saved as a PDF. Focus starts in the appendix's number, Tab goes to the
// conclusion's, then «Подписать электронной подписью» (off unless the user chooses it), Enter
// accepts, Esc cancels. A number longer than the page's line allows, or one
// with a line break or another control character, is refused as it is typed or pasted, whole:
// never cut.

#include <QDialog>

#include "report/AppendixCase.h"

class QCheckBox;
class QLineEdit;

class AppendixNumbersDialog : public QDialog {
    Q_OBJECT

public:
    AppendixNumbersDialog(const AppendixNumbers& numbers, QWidget* parent);

    AppendixNumbers Numbers() const;
    // Whether the saved file is to be signed.
    bool Sign() const;

private:
    QLineEdit* m_appendix;
    QLineEdit* m_conclusion;
    QCheckBox* m_sign;
};
