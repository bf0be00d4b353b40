#pragma once

// How a control's tooltip names the keys that reach it, one way for the window and the preview:
//   "Печать", {Ctrl+P}                 -> "Печать (Ctrl+P)"
//   "Просмотр", {Ctrl+F2, Ctrl+Shift+O} -> "Просмотр (Ctrl+F2 или Ctrl+Shift+O)"
//   "Закрыть", {Esc, Ctrl+W, Ctrl+F4}   -> "Закрыть (Esc, Ctrl+W или Ctrl+F4)"
//   no keys                             -> the text alone
// Keys are written as the guide writes them (Ctrl, Shift, Alt in Latin letters), whatever
// language Qt's own texts are in.

#include <QKeySequence>
#include <QList>
#include <QString>

QString WithKeys(const QString& what, const QList<QKeySequence>& keys);
