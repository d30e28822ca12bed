#pragma once

#include "DbError.h"
#include "Query.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class ClientDataSet;
class Connection;

enum class UpdateKind { Modify, Insert, Delete };

// Feeds a client data set from its query and writes the data set's changes back, locating rows by
// their key fields alone: UPDATE t SET <changed columns> WHERE <key> = <old key>, DELETE t WHERE
// <key> = <old key>, INSERT INTO t (<non-null columns>). An update or delete that hits no row fails
// with "Record not found or changed by another user".
class Provider {
public:
    explicit Provider(Connection* connection = nullptr, const QString& name = {});
    ~Provider();

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // The query is recreated on the new connection; its SQL and bound values are kept.
    void setConnection(Connection* connection);
    Connection* connection() const { return m_conn; }
    Query& query();

    // The table updates are written to; when empty, the first table after FROM in the query.
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    QString updateTable() const;

    // Called with a failed statement's error before the client data set sees it; it may throw
    // another Error, which then stands for the failure.
    using UpdateErrorHandler = std::function<void(const Error&, ClientDataSet&, UpdateKind)>;
    UpdateErrorHandler onUpdateError;

private:
    friend class ClientDataSet;

    // The first table after the outermost FROM of a statement; empty when there is none.
    static QString tableOfSelect(const QString& sql);

    // One row's change as applyUpdates writes it; key values locate the row by its key alone.
    struct RowChange {
        UpdateKind kind = UpdateKind::Modify;
        QStringList columns; // SET columns (Modify) or inserted columns (Insert)
        QVariantList values;
        QStringList keyColumns; // Modify and Delete
        QVariantList keyValues;
    };
    // The statement text for a change on a table; parameters :V0.. and :K0.., a null key value
    // compares with IS NULL.
    static QString statementSql(const QString& table, const RowChange& change);
    // Runs the change; throws Error, ErrorKind::RecordChanged when an update or delete hits no row.
    // Statements stay prepared until releaseStatements(), which the data set calls once the
    // applying transaction has ended (a statement freed inside an aborted transaction fails).
    void execute(const RowChange& change);
    void releaseStatements() { m_statements.clear(); }

    // A prepared change statement and the shape of the changes it serves: the table, the kind, the
    // columns and which key values are null (those compare with IS NULL and have no parameter).
    struct Statement {
        QString table;
        UpdateKind kind;
        QStringList columns;
        QStringList keyColumns;
        std::vector<bool> nullKeys;
        std::unique_ptr<Query> query;
    };
    Statement& statementFor(const RowChange& change, const std::vector<bool>& nullKeys);

    Connection* m_conn;
    QString m_name;
    QString m_updateTable;
    std::unique_ptr<Query> m_query;
    std::vector<Statement> m_statements;
    // The table found in the last SELECT text asked about, so applying rows parses it once.
    mutable QString m_selectSql;
    mutable QString m_selectTable;
};

} // namespace db
