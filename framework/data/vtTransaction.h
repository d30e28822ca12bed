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
// when no error text was collected.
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
    db::Connection* m_connection;
};
