/*
 * Builds a form of two number fields, a signing box and OK and Cancel buttons, and gives back what
 * they hold. Both fields share one validator, which applies IsAcceptableNumber to each edit. The
 * dialog stores no copy of the answers: Numbers and Sign read the widgets when called, so the
 * caller asks while the dialog still exists and checks for itself whether it was accepted.
 */
#include "report/AppendixNumbersDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QValidator>

namespace {

class NumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid, rather than Intermediate, makes the line edit refuse the whole change and keep its
    // earlier text. An empty field is acceptable, meaning no number.
    State validate(QString& input, int&) const override {
        return IsAcceptableNumber(input) ? Acceptable : Invalid;
    }
};

}  // namespace

AppendixNumbersDialog::AppendixNumbersDialog(const AppendixNumbers& numbers, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AppendixNumbersDialog"));
    setWindowTitle(QStringLiteral("Номера приложения"));
    // It keeps no state, so one serves both fields; the dialog owns it as its parent.
    auto* validator = new NumberValidator(this);
    auto field = [&](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        edit->setValidator(validator);
        return edit;
    };
    m_appendix = field("AppendixNumber", numbers.appendix);
    m_conclusion = field("ConclusionNumber", numbers.conclusion);
    m_sign = new QCheckBox(QStringLiteral("Подписать электронной подписью"), this);
    m_sign->setObjectName(QStringLiteral("SignAppendix"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("AppendixNumbersButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Приложение №"), m_appendix);
    layout->addRow(QStringLiteral("к заключению эксперта ( к акту ) №"), m_conclusion);
    layout->addRow(m_sign);
    layout->addRow(buttons);
    // The appendix's number first, then the conclusion's, the choice to sign, the buttons.
    setTabOrder(m_appendix, m_conclusion);
    // Each call puts its second widget after its first, so the pairs must follow one another in
    // this order to form one chain.
    setTabOrder(m_conclusion, m_sign);
    setTabOrder(m_sign, buttons);
    m_appendix->setFocus(Qt::OtherFocusReason);
}

AppendixNumbers AppendixNumbersDialog::Numbers() const {
    return {m_appendix->text(), m_conclusion->text()};
}

bool AppendixNumbersDialog::Sign() const {
    return m_sign->isChecked();
}
