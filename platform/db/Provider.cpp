/*
 * Turns a client data set's row changes into UPDATE, DELETE and INSERT statements on one table and
 * runs them. The table is the one set by setUpdateTable, or else the first outermost FROM table of
 * the feeding query, parsed again only when that query's SQL text changes. statementFor reuses a
 * prepared Statement whose table, kind, columns, key columns and null-key pattern all match, and
 * builds a new one from statementSql otherwise. execute binds :V and :K parameters by index and
 * checks how many rows were affected.
 */
#include "Provider.h"

#include "Connection.h"

#include <algorithm>
#include <array>

namespace db {

Provider::Provider(Connection* connection, const QString& name) : m_conn(connection), m_name(name) {}

Provider::~Provider() = default;

// The same connection returns early, so the query and the prepared statements survive. Otherwise
// the statements are cleared, because each Query in them was built on the old connection.
void Provider::setConnection(Connection* connection) {
    if (connection == m_conn)
        return;
    std::unique_ptr<Query> old = std::move(m_query);
    m_statements.clear();
    m_conn = connection;
    // With no earlier query, query() builds one lazily later. With a null connection, the query is
    // dropped and query() throws until a connection is set.
    if (!old || !m_conn)
        return;
    m_query = std::make_unique<Query>(*m_conn, old->sql());
    // Every name in paramNames comes from the same SQL text, so each bind finds its parameter on
    // the new query.
    for (const QString& name : old->paramNames())
        m_query->bind(name, old->param(name));
}

Query& Provider::query() {
    if (!m_query) {
        if (!m_conn)
            throw Error(QStringLiteral("Provider '%1' has no connection").arg(m_name));
        m_query = std::make_unique<Query>(*m_conn);
    }
    return *m_query;
}

// m_selectSql and m_selectTable are mutable so this const getter can cache. Rows applied against
// an unchanged SELECT reuse the parsed table. Without an update table and without a query, the
// result is empty.
QString Provider::updateTable() const {
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    if (!m_query)
        return {};
    if (m_query->sql() != m_selectSql) {
        m_selectSql = m_query->sql();
        m_selectTable = tableOfSelect(m_selectSql);
    }
    return m_selectTable;
}

// Scans the text once, skipping quoted text and comments and counting parentheses. Only a FROM at
// depth 0 counts. Example: "SELECT (SELECT b FROM x) FROM s.t" skips "FROM x" at depth 1 and
// returns "s.t", since dots belong to the name.
QString Provider::tableOfSelect(const QString& sql) {
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n && sql[i] != c)
                ++i;
            // An unclosed quote drives i past n, which ends the scan with an empty result.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            const int start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            // The word must be exactly four characters, so "FROMX" or "fromage" never match. i
            // already stands past the word when the loop continues.
            if (depth != 0 || i - start != 4 ||
                QStringView(sql).mid(start, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) != 0)
                continue;
            while (i < n && sql[i].isSpace())
                ++i;
            const int tableStart = i;
            while (i < n && (isWordChar(sql[i]) || sql[i] == QLatin1Char('.')))
                ++i;
            return sql.mid(tableStart, i - tableStart);
        } else {
            ++i;
        }
    }
    return {};
}

// Example: Modify with columns [Name, Qty], key [Id] and key value 5 gives "UPDATE t SET Name =
// :V0, Qty = :V1 WHERE Id = :K0". A null key value gives "Id IS NULL" with no :K0 parameter.
QString Provider::statementSql(const QString& table, const RowChange& change) {
    QString sql;
    auto appendWhere = [&] {
        sql += QLatin1String(" WHERE ");
        for (int i = 0; i < change.keyColumns.size(); ++i) {
            if (i > 0)
                sql += QLatin1String(" AND ");
            const QVariant& v = change.keyValues[i];
            sql += change.keyColumns[i];
            sql +=
                (!v.isValid() || v.isNull()) ? QStringLiteral(" IS NULL") : QStringLiteral(" = :K%1").arg(i);
        }
    };
    switch (change.kind) {
    case UpdateKind::Modify:
        sql = QStringLiteral("UPDATE ") + table + QLatin1String(" SET ");
        for (int i = 0; i < change.columns.size(); ++i) {
            if (i > 0)
                sql += QLatin1String(", ");
            sql += change.columns[i] + QStringLiteral(" = :V%1").arg(i);
        }
        appendWhere();
        break;
    case UpdateKind::Delete:
        sql = QStringLiteral("DELETE FROM ") + table;
        appendWhere();
        break;
    case UpdateKind::Insert: {
        if (change.columns.isEmpty()) {
            // An insert with no columns still adds a row, filled from the column defaults.
            sql = QStringLiteral("INSERT INTO ") + table + QLatin1String(" DEFAULT VALUES");
            break;
        }
        sql = QStringLiteral("INSERT INTO ") + table + QLatin1String(" (") +
              change.columns.join(QLatin1String(", ")) + QLatin1String(") VALUES (");
        for (int i = 0; i < change.columns.size(); ++i) {
            if (i > 0)
                sql += QLatin1String(", ");
            sql += QStringLiteral(":V%1").arg(i);
        }
        sql += QLatin1Char(')');
        break;
    }
    }
    return sql;
}

namespace {

// ":V0".. and ":K0".. without formatting a number for every bound value.
const QString& parameterName(QChar prefix, int i) {
    // Both 128-name lists are built once per process. The names carry no ':' because Query::bind
    // matches the name as written after the colon.
    static const auto names = [] {
        std::array<std::vector<QString>, 2> n;
        for (int k = 0; k < 128; ++k) {
            n[0].push_back(QStringLiteral("V%1").arg(k));
            n[1].push_back(QStringLiteral("K%1").arg(k));
        }
        return n;
    }();
    const auto& list = names[prefix == QLatin1Char('V') ? 0 : 1];
    if (i < int(list.size()))
        return list[size_t(i)];
    // Beyond index 127, the name lives in a per-thread string that the next wide call overwrites.
    // execute uses each returned name before asking for another.
    thread_local QString wide;
    wide = QString(prefix) + QString::number(i);
    return wide;
}

} // namespace

// A linear search. The table is part of the match because updateTable can change between calls.
Provider::Statement& Provider::statementFor(const RowChange& change, const std::vector<bool>& nullKeys) {
    const QString table = updateTable();
    for (Statement& st : m_statements)
        if (st.kind == change.kind && st.nullKeys == nullKeys && st.columns == change.columns &&
            st.keyColumns == change.keyColumns && st.table == table)
            return st;
    m_statements.push_back({table, change.kind, change.columns, change.keyColumns, nullKeys,
                            std::make_unique<Query>(*m_conn, statementSql(table, change))});
    return m_statements.back();
}

void Provider::execute(const RowChange& change) {
    if (!m_conn)
        throw Error(QStringLiteral("Provider '%1' has no connection").arg(m_name));
    // Uses the same null test as statementSql's IS NULL choice. A change whose null pattern
    // differs therefore gets its own statement, instead of binding a :K parameter the text does
    // not hold.
    std::vector<bool> nullKeys(size_t(change.keyValues.size()));
    for (int i = 0; i < change.keyValues.size(); ++i)
        nullKeys[size_t(i)] = !change.keyValues[i].isValid() || change.keyValues[i].isNull();
    Query& q = *statementFor(change, nullKeys).query;
    for (int i = 0; i < change.values.size(); ++i)
        q.bind(parameterName(QLatin1Char('V'), i), change.values[i]);
    for (int i = 0; i < change.keyValues.size(); ++i)
        if (!nullKeys[size_t(i)])
            q.bind(parameterName(QLatin1Char('K'), i), change.keyValues[i]);
    q.exec();
    // Inserts skip the row count check.
    if (change.kind == UpdateKind::Insert)
        return;
    const int rows = q.numRowsAffected();
    if (rows == 0)
        throw Error(QString::fromLatin1(kRecordChangedText), ErrorKind::RecordChanged);
    // A key that is not unique would change other rows too; the caller's transaction undoes it.
    if (rows > 1)
        throw Error(QStringLiteral("The key of table '%1' located %2 records instead of one")
                        .arg(updateTable())
                        .arg(rows));
}

} // namespace db
