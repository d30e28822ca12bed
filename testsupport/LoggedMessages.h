#pragma once

#include <QStringList>
#include <QtGlobal>

// The messages the program's log (Qt's drivers, the database layer, work that runs by itself)
// prints while the object lives; they are kept instead of printed.
class LoggedMessages {
public:
    LoggedMessages() {
        s_seen.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_seen << text; });
    }
    ~LoggedMessages() { qInstallMessageHandler(m_previous); }
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;
    const QStringList& seen() const { return s_seen; }

private:
    static inline QStringList s_seen;
    QtMessageHandler m_previous;
};
