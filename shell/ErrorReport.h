#pragma once

// One place for every error the program shows. Qt does not let exceptions pass through its
// frames, so each handler catches at its own boundary and hands the error over here; the
// application's notify() is the safety net for the rest.

#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QMessageBox;

// The executable's file name without its folder and from its first full stop on, the first
// letter in upper case and the others in lower case: "Vertebra". It captions every error box.
QString ApplicationTitle();

// The box's text for a message: a full stop added when its last character's code is above the
// full stop's.
QString ErrorBoxText(const QString& message);

// The error box for a message, not yet shown: error icon, OK, the application title.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message);

// Puts an error box in front of the user and returns when the user has answered it. By default
// the box of MakeErrorBox, run modally; tests answer boxes through a presenter of their own.
using ErrorBoxPresenter = std::function<void(const QString& title, const QString& text)>;
// Puts `presenter` in use (empty: the real box again) and returns the one it replaces.
ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// Shows one error box with the message; the program then goes on.
void ShowException(const QString& message);

// Runs a handler's body; an error ends it and is shown, and the program goes on.
template <class Body>
void RunHandler(Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
}
