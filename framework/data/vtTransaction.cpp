#include "vtTransaction.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <optional>

TvtTransaction::TvtTransaction(db::Connection* connection) : m_connection(connection) {}

void TvtTransaction::Execute(const QString& param) {
    if (!m_connection || !m_connection->isOpen()) {
        Errors = QStringList{QStringLiteral("Bad database Connection!")};
        return;
    }
    if (m_connection->inTransaction()) {
        Errors = QStringList{QStringLiteral("系统现在正忙，请稍后再重新做此操作...")};
        return;
    }
    // A run the server aborts for a deadlock with another desktop runs again from the start.
    db::runRetryingConflicts(*m_connection, [&] { runOnce(param); });
}

void TvtTransaction::runOnce(const QString& param) {
    Errors.clear();
    std::optional<db::Transaction> transaction;
    try {
        transaction.emplace(*m_connection);
    } catch (const db::Error& e) {
        Errors.append(e.text());
        return;
    }
    if (OnExecute) {
        try {
            OnExecute(param, Errors);
        } catch (const db::Abort&) {
            Errors.append(QStringLiteral("Operation aborted"));
        } catch (const std::exception& e) {
            Errors.append(QString::fromUtf8(e.what()));
        } catch (...) {
            Errors.append(QStringLiteral("Unknown error"));
        }
    }
    if (m_connection->transactionDepth() != 1) {
        // The callback opened or ended transaction levels itself; its work cannot be trusted.
        Errors.append(QStringLiteral("Transaction levels changed inside the posting"));
        transaction.reset(); // rolls back every level still open
        return;
    }
    if (!Errors.isEmpty())
        return; // the guard rolls back
    // A commit can fail too (a deferred check, a lost connection); the connection has rolled back
    // by then, and the failure is the run's error text like any other.
    try {
        transaction->commit();
    } catch (const db::Error& e) {
        Errors.append(e.text());
    }
}
