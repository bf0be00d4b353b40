#pragma once

// Which label of the appendix shows what: the one map the window's fill, the saved case and the
// numbers all use.

#include <QString>
#include <array>

namespace AppendixLabels {

inline QString Numbered(int n) {
    return QStringLiteral("QRLabel") + QString::number(n);
}

// n from 1 to 16.
inline QString Measurement(int n) {
    return Numbered(67 + n);
}
inline QString Grade(int n) {
    return Numbered(92 + n);
}
// k from 0 to 4, in the window's order of the tallies.
inline QString Tally(int k) {
    return Numbered(118 + k);
}
// k from 0 to 2: the marks of the conclusions in Conclusions' order.
inline QString Mark(int k) {
    return Numbered(124 + k);
}
// The conclusions as a saved case names them, in the order of the window's radio buttons and of
// the marks.
inline constexpr std::array<const char*, 3> Conclusions{"male", "female", "undetermined"};

inline const QString Title = QStringLiteral("QRLabel1");
inline const QString Expert = QStringLiteral("QRLabel127");
// The two lines that end in "№", the appendix's number and the conclusion's after them.
inline const QString AppendixNumber = QStringLiteral("QRLabel4");
inline const QString ConclusionNumber = QStringLiteral("QRLabel5");

}  // namespace AppendixLabels
