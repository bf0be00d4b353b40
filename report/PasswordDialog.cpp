/*
 * Shows the key's name above a masked field and hands the typed password out through TakePassword,
 * which empties the field. Whatever is still typed when the dialog is destroyed, after Cancel for
 * instance, is emptied by the destructor.
 */
#include "report/PasswordDialog.h"

#include <QByteArray>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

PasswordDialog::PasswordDialog(const QString& keyName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(QStringLiteral("Пароль ключа подписи"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("KeyPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    auto* name = new QLabel(keyName, this);
    // Plain text shows a name that happens to contain markup as it is, instead of rendering it.
    name->setTextFormat(Qt::PlainText);
    layout->addRow(QStringLiteral("Ключ:"), name);
    layout->addRow(QStringLiteral("Пароль:"), m_password);
    layout->addRow(buttons);
    m_password->setFocus(Qt::OtherFocusReason);
}

PasswordDialog::~PasswordDialog() {
    // Emptied by setText, which also forgets the field's undo history.
    m_password->setText(QString());
}

vertebra::Secret PasswordDialog::TakePassword() {
    QByteArray utf8 = m_password->text().toUtf8();
    vertebra::Secret password(std::string_view(utf8.constData(), utf8.size()));
    // The wipe comes after the Secret is built from this buffer; the other order would hand over
    // wiped bytes.
    vertebra::WipeMemory(utf8.data(), utf8.size());
    m_password->setText(QString());
    return password;
}
