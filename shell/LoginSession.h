#pragma once

#include <QDateTime>
#include <QString>

// The logged-in user as the user check finds it, handed to the main window's after-login step.
struct LoginSession {
    qint64 compId = 0;
    QString userId;
    QString userName;
    QString isManager = QStringLiteral("N"); // 'Y' or 'N'
    QString deptId;
    QString deptName;
    QString depotId;
    QString depotName;
    QDateTime serverTime; // the server's clock at the check
    QDateTime localTime;  // the local clock at the same moment

    // Local clock minus server clock; every later server time is the local clock minus this.
    qint64 clockOffsetMs() const { return serverTime.msecsTo(localTime); }
};
