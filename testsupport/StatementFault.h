#pragma once

#include "Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Makes a connection fail one of its statements: while the object lives, statement number failAt
// (counted from 1 among the statements the connection runs through a Query; 0 never fails) is
// refused with a database error instead of running. It also counts the statements, so a first run
// with failAt 0 tells how many statements an operation issues.
class StatementFault {
public:
    static constexpr auto kText = "injected fault";

    StatementFault(db::Connection& conn, int failAt);
    ~StatementFault();
    StatementFault(const StatementFault&) = delete;
    StatementFault& operator=(const StatementFault&) = delete;

    int count() const { return m_count; }
    // The statements run so far, in order (failed one included).
    const QStringList& statements() const { return m_sql; }
    bool fired() const { return m_failAt > 0 && m_count >= m_failAt; }

private:
    db::Connection& m_conn;
    int m_failAt;
    int m_count = 0;
    QStringList m_sql;
};

// When EndSession ends the session: at once, or just before the first statement conn runs inside a
// transaction (what runs before it, its checks, finds the session as it was).
enum class SessionEnd { Now, InsideTransaction };

// Ends conn's session as a server restart or a dropped network would. On PostgreSQL a second session
// with conn's own parameters ends it (pg_terminate_backend: the database's owner is no member of the
// company's role); an embedded file cannot be cut off, so there conn's statement fails once as a lost
// session does. Both go through conn's statement hook unless the session ends at once on the server
// (the caller clears it when done).
void EndSession(db::Connection& conn, SessionEnd when = SessionEnd::Now);

// Every row of every table of the connection's schema, as text, so that a test can tell that an
// operation left the database exactly as it was (counters included).
class DatabaseSnapshot {
public:
    explicit DatabaseSnapshot(db::Connection& conn);
    // The tables whose rows differ from other's, each with its first differing row; empty when equal.
    QStringList differences(const DatabaseSnapshot& other) const;
    // The names of those tables alone (lower case).
    QStringList changedTables(const DatabaseSnapshot& other) const;
    bool operator==(const DatabaseSnapshot& other) const { return differences(other).isEmpty(); }

private:
    QMap<QString, QStringList> m_tables; // table -> sorted row texts
};

// Runs op with its first statement failing, then its second, and so on, until a run issues fewer
// statements than the index to fail: that last run is the operation's faultless run, and it stays
// done. check(index) runs after every failing run and should assert that nothing of the operation
// remains (which is also what lets the next run start from the same database). Returns the number
// of statements of the faultless run.
int ForEachStatementFault(db::Connection& conn, const std::function<void()>& op,
                          const std::function<void(int)>& check);

// ForEachStatementFault for an operation that answers an outcome (Done, Message): every failing run
// ends not done, its message led by failureText, and every table (read through admin) as it was.
// last receives the faultless run's outcome; returns its number of statements.
template <class Outcome>
int ExpectEachFaultChangesNothing(db::Connection& conn, db::Connection& admin,
                                  const std::function<Outcome()>& op, const QString& failureText,
                                  Outcome& last) {
    const DatabaseSnapshot before(admin);
    return ForEachStatementFault(
        conn, [&] { last = op(); },
        [&](int index) {
            SCOPED_TRACE(index);
            EXPECT_FALSE(last.Done);
            EXPECT_TRUE(last.Message.startsWith(failureText)) << last.Message.toStdString();
            const QStringList diff = DatabaseSnapshot(admin).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        });
}

} // namespace testsupport
