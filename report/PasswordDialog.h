#pragma once

// The password of the expert's key file, asked in a masked field. The text is taken out once, into
// a Secret, and the field is emptied with its undo history, so that the dialog keeps no copy.

#include <QDialog>

#include "signature/DetachedSignature.h"

class QLineEdit;

class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    // `keyName`: the key file's name, shown so the user knows which password is asked.
    PasswordDialog(const QString& keyName, QWidget* parent);
    ~PasswordDialog() override;

    // The password typed, moved out of the field: a second call gives an empty one.
    vertebra::Secret TakePassword();

private:
    QLineEdit* m_password;
};
