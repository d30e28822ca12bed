/*
 * Reads the rows of a SQLite SELECT straight from the engine's prepared statement that lies under
 * a Qt query. attach takes the statement out of the query's result handle and checks that it
 * belongs to the driver's own connection. It then compares the first row, as the engine gives it,
 * with the values the driver already produced, and hands out a reader only when all of them match.
 * next() then steps the engine itself, and value() converts the columns of the current row with
 * the same mapping used for that comparison.
 */
#include "SqliteRows.h"

#include "DbError.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#if VT_SQLITE_ROWS
#include <sqlite3.h>
#endif

namespace db {

#if VT_SQLITE_ROWS

namespace {

sqlite3_stmt* statementOf(const QSqlQuery& query) {
    const QSqlResult* result = query.result();
    // The handle is read as a sqlite3_stmt* only when the driver is SQLite and the variant names
    // that exact type; a query of any other engine yields null.
    if (!result || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QVariant handle = result->handle();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        // A null QVariant of type QString, matching the driver's nulls; sameTypeAndValue compares
        // the type as well.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(statement, column);
        return QVariant(QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(statement, column)));
    }
    // SQLITE_TEXT: decoded from the engine's UTF-8 using its byte length.
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    }
}

bool sameTypeAndValue(const QVariant& a, const QVariant& b) {
    // Type and nullness are compared too, because an integer 1 and a double 1.0 may compare equal
    // as QVariants.
    return a.metaType() == b.metaType() && a.isNull() == b.isNull() && a == b;
}

} // namespace

std::unique_ptr<SqliteRows> SqliteRows::attach(QSqlQuery& query) {
    sqlite3_stmt* statement = statementOf(query);
    // Only a select that has run and still stands on its first row qualifies; that is the state in
    // which the first-row check below is made.
    if (!statement || !query.isActive() || !query.isSelect() || query.at() != 0)
        return nullptr;
    // The driver's engine must be this one: the statement's database is the driver's connection.
    const QVariant db = query.driver()->handle();
    if (qstrcmp(db.typeName(), "sqlite3*") != 0 ||
        sqlite3_db_handle(statement) != *static_cast<sqlite3* const*>(db.constData()))
        return nullptr;
    // The engine still stands on the first row, which the driver read when the query ran: its values
    // as read here must be the driver's, or the rest is left to the driver.
    const int columns = query.record().count();
    if (sqlite3_data_count(statement) != columns)
        return nullptr;
    for (int i = 0; i < columns; ++i)
        if (!sameTypeAndValue(columnValue(statement, i), query.value(i)))
            return nullptr;
    return std::unique_ptr<SqliteRows>(new SqliteRows(statement));
}

bool SqliteRows::next() {
    auto* statement = static_cast<sqlite3_stmt*>(m_statement);
    // Each call moves the engine one row. Any result code other than ROW or DONE becomes a
    // db::Error that carries the connection's message.
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw Error(QStringLiteral("Unable to fetch row: %1")
                    .arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)))));
}

QVariant SqliteRows::value(int column) const {
    return columnValue(static_cast<sqlite3_stmt*>(m_statement), column);
}

#else

std::unique_ptr<SqliteRows> SqliteRows::attach(QSqlQuery&) {
    return nullptr;
}

bool SqliteRows::next() {
    return false;
}

QVariant SqliteRows::value(int) const {
    return {};
}

#endif

bool SqliteRows::available() {
    return VT_SQLITE_ROWS != 0;
}

SqliteRows::SqliteRows(void* statement) : m_statement(statement) {}

SqliteRows::~SqliteRows() = default;

} // namespace db
