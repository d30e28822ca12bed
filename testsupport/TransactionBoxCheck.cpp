/*
 * Lets tests see whether a message box or modal window appears while the program holds the
 * database. A watcher on message requests fails the running test when a box is shown while a
 * connection of this thread is inside a transaction. SessionOf and DatabaseHeld let a test look
 * from a second connection at what the desktop's connection still holds while its box is up.
 */
#include "TransactionBoxCheck.h"

#include "Connection.h"
#include "MessageBoxes.h"
#include "Query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testsupport {

void FailWhenInsideTransaction(const QString& shown) {
    const int open = db::Connection::transactionsOpenOnThisThread();
    // Outside a running gtest test, current_test_info is null and nothing is reported.
    if (open > 0 && testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "shown while " << open
                      << " connection(s) of the thread are inside a transaction: " << shown.toStdString();
}

void CheckNoBoxInsideTransactions() {
    // Repeated calls return at once, so the watcher is set only the first time.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetMessageWatcher([](const MessageRequest& request) {
        FailWhenInsideTransaction(QStringLiteral("box \"%1\": %2").arg(request.title, request.text));
    });
}

QVariant SessionOf(db::Connection& desktop) {
    if (desktop.engine() != db::Engine::PostgreSQL)
        return {};
    return db::Query(desktop, QStringLiteral("SELECT pg_backend_pid()")).scalar();
}

QString DatabaseHeld(const db::ConnectionParams& params, const QVariant& session) {
    db::Connection other;
    other.open(params);
    QSqlQuery q(other.database());
    if (params.engine != db::Engine::PostgreSQL) {
        // With busy_timeout 0, BEGIN IMMEDIATE fails at once instead of waiting when another
        // connection holds the write lock.
        if (!q.exec(QStringLiteral("PRAGMA busy_timeout = 0")) || !q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return QStringLiteral("the file's write lock is taken: ") + q.lastError().text();
        // The lock taken for the test is given back so the check itself holds nothing.
        q.exec(QStringLiteral("ROLLBACK"));
        return {};
    }
    q.prepare(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = ?"));
    q.addBindValue(session);
    if (!q.exec() || !q.next())
        return QStringLiteral("the desktop's session is not listed: ") + q.lastError().text();
    const QString state = q.value(0).toString();
    // Any other state, such as 'idle in transaction' or 'active', is returned as what holds the
    // database.
    return state == QLatin1String("idle") ? QString() : QStringLiteral("the desktop's session is ") + state;
}

} // namespace testsupport
