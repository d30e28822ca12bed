/*
 * Turns a caught database error into the text the user reads. A lost connection is opened again
 * first, and the outcome of that choose the words. A value refused for its column stands alone,
 * and any other error follows the caller's failure text. RecoverSilently does only the reopening.
 */
#include "DatabaseFailures.h"

#include "Connection.h"
#include "DbError.h"
#include "MessageBoxes.h"

#include <optional>

namespace {

// Opens a lost connection again; the error of the opening when that fails.
std::optional<db::Error> reopen(db::Connection* connection) {
    if (!connection)
        return std::nullopt;
    // Only a failure of recover is caught here; any other exception passes on to the caller.
    try {
        connection->recover();
    } catch (const db::Error& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

QString DatabaseErrorText(const db::Error& error, db::Connection* connection, const QString& failureText) {
    switch (error.kind()) {
    case db::ErrorKind::LostConnection:
        if (const std::optional<db::Error> failed = reopen(connection))
            return failureText + db::textWithDetail(*failed);
        return failureText + QString::fromUtf8(kActionNotDoneText);
    case db::ErrorKind::CannotConnect:
        return failureText + db::textWithDetail(error);
    case db::ErrorKind::ValueTooLong:
    case db::ErrorKind::ValueOutOfRange:
        return error.text();
    default:
        return failureText + error.text();
    }
}

void ReportDatabaseError(const db::Error& error, db::Connection* connection, const QString& failureText) {
    ShowWarningBox(DatabaseErrorText(error, connection, failureText));
}

void ReportDatabaseErrorText(const QString& text, db::Connection* connection) {
    const db::ErrorKind kind = db::kindOfText(text);
    ReportDatabaseError(db::Error(text, kind), connection);
}

bool RecoverSilently(const db::Error& error, db::Connection* connection) {
    if (error.kind() != db::ErrorKind::LostConnection)
        return false;
    // The outcome of reopening is dropped, so true means only that the error was a lost
    // connection, even when the connection stays lost.
    reopen(connection);
    return true;
}
