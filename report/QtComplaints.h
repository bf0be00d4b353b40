#pragma once

// Collects what Qt complains about (its warnings and worse) for as long as it lives, instead of
// letting it through to the log: for the places where a failure reaches us only as Qt's warning.
// The innermost one living collects; at the end of the outermost, the handler before it is put
// back. Qt's debug and info messages pass on to that handler.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtComplaints {
public:
    QtComplaints()
        : m_outer(s_current),
          m_previous(m_outer ? m_outer->m_previous : qInstallMessageHandler(&Collect)) {
        s_current = this;
    }
    ~QtComplaints() {
        s_current = m_outer;
        if (!m_outer) qInstallMessageHandler(m_previous);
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
    QtComplaints* m_outer;
    QtMessageHandler m_previous;
    static inline QtComplaints* s_current = nullptr;
};
