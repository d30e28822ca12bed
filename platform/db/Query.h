#pragma once

#include "DbError.h"
#include "ValueCheck.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Connection;
class StatementCache;

// A statement with named parameters ":Name" (letters, digits, '_'; case-insensitive; one name may
// occur several times). The text is rewritten to positional placeholders once, so quoted texts,
// comments and PostgreSQL casts ("::") are left alone. Every value is bound, never spliced.
// Date-times travel as "yyyy-MM-dd HH:mm:ss" text on SQLite and as timestamps on PostgreSQL.
// A statement with parameters is prepared once per connection: the query takes it from the
// connection's statement cache when an earlier query of the same text left it there, and leaves it
// there when it is done (destroyed or given another text).
class Query {
public:
    explicit Query(Connection& connection);
    Query(Connection& connection, const QString& sql);
    ~Query();
    // A query owns its prepared statement: it moves, never copies.
    Query(Query&& other) noexcept;
    Query& operator=(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return *m_conn; }
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    // Distinct parameter names in order of first appearance, as written.
    const QStringList& paramNames() const { return m_names; }
    bool hasParam(const QString& name) const;
    // Throws Error when the statement has no such parameter, or when a text holds a NUL character
    // (kNulCharacterText); callers that read files drop NULs before binding.
    Query& bind(const QString& name, const QVariant& value);
    // Binds each value whose name the statement holds; values it does not name are left aside, so
    // one map can feed several statements.
    Query& bindNamed(const QVariantMap& values);
    // Binds every value by its name, as bind does: a name the statement does not hold throws, so a
    // map made for this one statement cannot carry a misspelt name unnoticed.
    Query& bindAll(const QVariantMap& values);
    QVariant param(const QString& name) const;
    void clearParams();

    // Runs the statement; throws a classified Error on failure. A read (WriteTargets::read) outside
    // a transaction that finds its session gone runs once more on the session opened again; only
    // its second failure is thrown.
    Query& exec();
    // Convenience: first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar();

    // The next row; false after the last. An error while reading rows throws: the rows read so far
    // are not all there are.
    bool next();
    QVariant value(int index) const { return m_query.value(index); }
    QVariant value(const QString& name) const;
    QSqlRecord record() const { return m_query.record(); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QSqlQuery& raw() { return m_query; }

    // Parses ":Name" placeholders; exposed for tests.
    static QString toPositional(const QString& sql, QStringList* order);

private:
    // Runs the statement once, on the session the connection has.
    void run();
    // What the statement writes, parsed at its first run or failure.
    const WriteTargets& targets();
    QVariant toDriverValue(const QVariant& v) const;
    // Leaves the prepared statement to the connection's cache (or lets it go) and holds none.
    void releaseStatement();
    // Refuses a value an INSERT or UPDATE must not write (ValueCheck.h).
    void checkWrittenValues();
    // Tells the connection that a statement failed (it may have aborted the transaction).
    Error failed(const Error& error) const;

    Connection* m_conn;
    QString m_sql;
    QString m_positional;
    QStringList m_order; // parameter name per placeholder position
    QStringList m_names;
    QVector<QVariant> m_values; // per entry of m_names
    QSqlQuery m_query;
    bool m_prepared = false;
    quint64 m_session = 0;                 // the connection's session the statement was prepared on
    std::weak_ptr<StatementCache> m_cache; // that session's cache, gone with the session
    std::optional<WriteTargets> m_targets; // see targets()
    struct Target {
        const ColumnInfo* column = nullptr; // null where the parameter is no column's value
        QString name;                       // the column as the statement writes it
    };
    std::vector<Target> m_targetColumns; // per entry of m_names
    quint64 m_targetsGeneration = 0;     // the connection's metadata the columns were resolved in
};

} // namespace db
