/*
 * The last key's name is set aside before joining, so commas stand only between the names before
 * it and one name needs no joining.
 */
#include "report/KeyTips.h"

#include <QStringList>

QString WithKeys(const QString& what, const QList<QKeySequence>& keys) {
    QStringList names;
    for (const QKeySequence& key : keys)
        names << key.toString(QKeySequence::PortableText);
    if (names.isEmpty()) return what;
    const QString last = names.takeLast();
    const QString all =
        names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" или ") + last;
    return what + QStringLiteral(" (") + all + QLatin1Char(')');
}
