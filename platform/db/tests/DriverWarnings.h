#pragma once

#include <QStringList>
#include <QtGlobal>

// The warnings Qt's drivers and the database layer's log print while a test runs.
class DriverWarnings {
public:
    DriverWarnings() {
        s_seen.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_seen << text; });
    }
    ~DriverWarnings() { qInstallMessageHandler(m_previous); }
    DriverWarnings(const DriverWarnings&) = delete;
    DriverWarnings& operator=(const DriverWarnings&) = delete;
    const QStringList& seen() const { return s_seen; }

private:
    static inline QStringList s_seen;
    QtMessageHandler m_previous;
};
