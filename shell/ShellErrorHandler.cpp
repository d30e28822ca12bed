#include "ShellErrorHandler.h"

#include "Connection.h"
#include "DbError.h"
#include "MessageBoxes.h"

bool ShellErrorHandler::IsLostConnection(const QString& message) {
    return message.contains(QLatin1String("08S0"));
}

void ShellErrorHandler::HandleException(db::Connection* connection, const QString& message) {
    if (!IsLostConnection(message) || !connection) {
        ShowWarningBox(message);
        return;
    }
    const db::ConnectionParams params = connection->params();
    try {
        connection->close();
        connection->open(params);
    } catch (const db::Error& e) {
        ShowWarningBox(e.text());
        return;
    }
    ShowWarningBox(QString::fromUtf8(kActionNotCompleted));
}
