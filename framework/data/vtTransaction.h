#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

// Runs one posting as one database transaction on the shared connection. The callback issues its
// statements on the connection (never starting or ending a transaction itself) and may add error
// texts to force a rollback; an error it raises counts as one text. The transaction commits only
// when no error text was collected. A run the server aborts for a deadlock or a serialization
// failure runs again from the start a few times (db::runRetryingConflicts), so the callback must
// set up its work afresh on every call.
class TvtTransaction {
public:
    using ExecuteHandler = std::function<void(const QString& param, QStringList& errors)>;

    explicit TvtTransaction(db::Connection* connection);

    db::Connection* Connection() const { return m_connection; }
    ExecuteHandler OnExecute;
    // Error texts of the last run; empty after a successful one.
    QStringList Errors;

    void Execute(const QString& param = {});

private:
    void runOnce(const QString& param);

    db::Connection* m_connection;
};
