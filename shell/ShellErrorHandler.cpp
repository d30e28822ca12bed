/*
 * Shows an error that no window handled in the warning box. For a lost connection it first closes
 * the connection and reopens it with the parameters read before closing. It then shows either the
 * reopen's own error or kActionNotCompleted.
 */
#include "ShellErrorHandler.h"

#include "Connection.h"
#include "DbError.h"
#include "MessageBoxes.h"

void ShellErrorHandler::HandleException(db::Connection* connection, const db::Error& error) {
    if (error.kind() != db::ErrorKind::LostConnection || !connection) {
        ShowWarningBox(error.text());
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
