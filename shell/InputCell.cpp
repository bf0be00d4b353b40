#include "shell/InputCell.h"

#include <QKeyEvent>
#include <QPointer>
#include <limits>
#include <string_view>

#include "shell/ErrorReport.h"
#include "shell/GradedNumberNote.h"

InputCell::InputCell(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(
        std::numeric_limits<int>::max());  // a line edit keeps only 32767 characters by default
    // Only the cell whose text changed reads it again, not all sixteen on every keystroke.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        RunHandler([&] {
            const QByteArray utf8 = text.toUtf8();
            const QString note = GradedNumberNote(
                std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            if (toolTip() == note) return;
            setToolTip(note);
            setAccessibleDescription(note);
        });
    });
}

void InputCell::keyPressEvent(QKeyEvent* event) {
    const QPointer<InputCell> self(this);
    for (QChar key : event->text()) {
        emit keyPress(key);
        if (!self) return;  // a handler may have ended the window
    }
    // A caliper types each reading followed by Enter: it moves on as Tab does, so the expert
    // need not put the caliper down between readings.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
        event->accept();
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
