#include "report/AppendixNumbersDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QValidator>

namespace {

class NumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return IsAcceptableNumber(input) ? Acceptable : Invalid;
    }
};

}  // namespace

AppendixNumbersDialog::AppendixNumbersDialog(const AppendixNumbers& numbers, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AppendixNumbersDialog"));
    setWindowTitle(QStringLiteral("Номера приложения"));
    auto* validator = new NumberValidator(this);
    auto field = [&](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        edit->setValidator(validator);
        return edit;
    };
    m_appendix = field("AppendixNumber", numbers.appendix);
    m_conclusion = field("ConclusionNumber", numbers.conclusion);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("AppendixNumbersButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Приложение №"), m_appendix);
    layout->addRow(QStringLiteral("к заключению эксперта ( к акту ) №"), m_conclusion);
    layout->addRow(buttons);
    // The buttons come after the two numbers in the tab order, the appendix's number first.
    setTabOrder(m_appendix, m_conclusion);
    setTabOrder(m_conclusion, buttons);
    m_appendix->setFocus(Qt::OtherFocusReason);
}

AppendixNumbers AppendixNumbersDialog::Numbers() const {
    return {m_appendix->text(), m_conclusion->text()};
}
