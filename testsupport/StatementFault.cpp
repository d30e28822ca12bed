/*
 * Builds the failure tests' tools on a connection's statement hook. StatementFault counts each
 * statement and throws a database error at a chosen one. ForEachStatementFault reruns an
 * operation, moving that error one statement later each time. EndSession cuts the session at the
 * first statement, or at the first one inside a transaction. DatabaseSnapshot turns every table
 * into sorted row texts, so that two snapshots compare by content.
 */
#include "StatementFault.h"

#include "DbError.h"
#include "Query.h"

#include <QSqlRecord>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

StatementFault::StatementFault(db::Connection& conn, int failAt) : m_conn(conn), m_failAt(failAt) {
    // The hook sees each statement before it runs, and the count includes the refused one: with
    // failAt 3, the third statement is recorded, counted and thrown on, and fired() turns true.
    m_conn.setStatementHook([this](const QString& sql) {
        ++m_count;
        m_sql.push_back(sql);
        if (m_count == m_failAt)
            throw db::Error(QString::fromLatin1(kText));
    });
}

StatementFault::~StatementFault() {
    m_conn.setStatementHook({});
}

namespace {

QStringList tableNames(db::Connection& conn) {
    const QString sql =
        conn.engine() == db::Engine::SQLite
            ? QStringLiteral(
                  "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                  "ORDER BY name")
            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                             "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name");
    db::Query q(conn, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString cellText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    // Doubles print with 15 significant digits, so a sum such as 0.1+0.2, held as
    // 0.30000000000000004, prints as 0.3.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

} // namespace

DatabaseSnapshot::DatabaseSnapshot(db::Connection& conn) {
    for (const QString& table : tableNames(conn)) {
        db::Query q(conn, QStringLiteral("SELECT * FROM ") + table);
        q.exec();
        QStringList rows;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QStringList cells;
            for (int i = 0; i < rec.count(); ++i)
                cells << rec.fieldName(i).toLower() + QLatin1Char('=') + cellText(q.value(i));
            rows << cells.join(QLatin1Char('|'));
        }
        // Sorting makes the comparison ignore the order the rows come back in.
        std::sort(rows.begin(), rows.end());
        m_tables.insert(table.toLower(), rows);
    }
}

QStringList DatabaseSnapshot::differences(const DatabaseSnapshot& other) const {
    QStringList out;
    QStringList names = m_tables.keys();
    for (const QString& n : other.m_tables.keys())
        if (!names.contains(n))
            names << n;
    for (const QString& n : std::as_const(names)) {
        const QStringList a = m_tables.value(n);
        const QStringList b = other.m_tables.value(n);
        if (a == b)
            continue;
        // Only the first row that other alone holds is reported, as new; failing that, the first
        // that this alone holds, as gone. Lists that differ only in how often a row repeats leave
        // the table name alone.
        QString row;
        for (const QString& r : b)
            if (!a.contains(r)) {
                row = QStringLiteral(" new: ") + r;
                break;
            }
        if (row.isEmpty())
            for (const QString& r : a)
                if (!b.contains(r)) {
                    row = QStringLiteral(" gone: ") + r;
                    break;
                }
        out << n + row;
    }
    return out;
}

QStringList DatabaseSnapshot::changedTables(const DatabaseSnapshot& other) const {
    QStringList tables;
    for (const QString& d : differences(other))
        tables << d.section(QLatin1Char(' '), 0, 0);
    return tables;
}

int ForEachStatementFault(db::Connection& conn, const std::function<void()>& op,
                          const std::function<void(int)>& check) {
    constexpr int kLimit = 100000;
    // Run i fails statement i. A run that stops short of statement i issued fewer statements and
    // finished, so its count is the result.
    for (int i = 1; i < kLimit; ++i) {
        bool fired = false;
        int count = 0;
        {
            // The inner scope removes the hook before check runs, so check's own queries are
            // neither counted nor refused.
            StatementFault fault(conn, i);
            op();
            fired = fault.fired();
            count = fault.count();
        }
        if (!fired)
            return count;
        check(i);
    }
    ADD_FAILURE() << "the operation never ran to its end";
    return 0;
}

void EndSession(db::Connection& conn, SessionEnd when) {
    // On the server, a session of conn's role that ends conn's.
    std::function<void()> end;
    if (conn.engine() == db::Engine::PostgreSQL) {
        const qint64 pid = db::Query(conn, QStringLiteral("SELECT pg_backend_pid()")).scalar().toLongLong();
        auto other = std::make_shared<db::Connection>();
        other->open(conn.params());
        end = [other, pid] {
            db::Query kill(*other, QStringLiteral("SELECT pg_terminate_backend(:P)"));
            ASSERT_TRUE(kill.bind(QStringLiteral("P"), pid).scalar().toBool());
        };
        if (when == SessionEnd::Now) {
            end();
            return;
        }
    }
    auto fired = std::make_shared<bool>(false);
    // The shared flag makes the hook act once across its copies. Under InsideTransaction,
    // statements outside a transaction pass. Without a server closure (SQLite), the statement is
    // refused as a lost connection.
    conn.setStatementHook([&conn, when, end, fired](const QString&) {
        if (*fired || (when == SessionEnd::InsideTransaction && !conn.inTransaction()))
            return;
        *fired = true;
        if (!end)
            throw db::lostConnectionError(QStringLiteral("disk I/O error"));
        end();
    });
}

} // namespace testsupport
