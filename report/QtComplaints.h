#pragma once

// Collects what Qt complains about (its warnings and worse) for as long as it lives, instead of
// letting it through to the log: for the places where a failure reaches us only as Qt's warning.
// One at a time; the handler before it is put back at its end.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtComplaints {
public:
    QtComplaints() : m_previous(qInstallMessageHandler(&Collect)) { s_current = this; }
    ~QtComplaints() {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    QtComplaints(const QtComplaints&) = delete;
    QtComplaints& operator=(const QtComplaints&) = delete;

    const QStringList& Found() const { return m_found; }

private:
    static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (s_current && type != QtDebugMsg && type != QtInfoMsg) {
            s_current->m_found.append(message);
        } else if (s_current && s_current->m_previous) {
            s_current->m_previous(type, context, message);
        }
    }

    QStringList m_found;
    QtMessageHandler m_previous;
    static inline QtComplaints* s_current = nullptr;
};
