/*
 * Tests of db::Connection and the error classification, run against each engine the test support
 * offers, with server-only cases in a suite instantiated for PostgreSQL alone. The fixture gives
 * every test two keyed tables, Parent and Child, linked by a composite foreign key. Tests drive
 * nested levels through beginTransaction, commit and rollback, and register afterCommit callbacks.
 * Failures are injected through the connection's statement hook, which each test clears before its
 * final checks. Others build QSqlError values or connection texts by hand and check the kind, the
 * words and the detail that the db layer makes of them.
 */
#include "Connection.h"

#include "DbError.h"
#include "Query.h"
#include "StatementFault.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <functional>
#include <optional>

using db::Engine;
using db::ErrorKind;
using db::Query;

namespace {

// Parameterized on the engine; SetUp makes a new TestDatabase object for every test and creates
// the two tables on it.
class ConnectionTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        // Both tables are keyed on (CompID, ID). Child's foreign key points at Parent, so deleting
        // a referenced parent is refused, which the InUse check relies on.
        Query(conn(), "CREATE TABLE Parent (CompID integer NOT NULL, ID bigint NOT NULL, Name varchar(20), "
                      "PRIMARY KEY (CompID, ID))")
            .exec();
        Query(conn(),
              "CREATE TABLE Child (CompID integer NOT NULL, ID bigint NOT NULL, ParentID bigint NOT NULL, "
              "PRIMARY KEY (CompID, ID), FOREIGN KEY (CompID, ParentID) REFERENCES Parent (CompID, ID))")
            .exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    // The table name is joined into the SQL text rather than bound, because a table name cannot be
    // a parameter.
    int count(const QString& table) {
        return Query(conn(), "SELECT COUNT(*) FROM " + table).scalar().toInt();
    }
    // CompID is always 1 and Name always 'x'. A second call with the same id breaks the primary
    // key, which several tests use to make a statement fail.
    void insertParent(int id) {
        Query(conn(), "INSERT INTO Parent (CompID, ID, Name) VALUES (1, :ID, 'x')").bind("ID", id).exec();
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// The same code numbers must appear in the text on every engine, so callers can test one set of
// codes whatever the server is.
TEST_P(ConnectionTest, ErrorsAreClassifiedWithTheCodesWindowsTestFor) {
    insertParent(1);
    try {
        insertParent(1);
        FAIL() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey);
        EXPECT_TRUE(e.text().contains("SQL Error Code: 2627")) << e.text().toStdString();
    }
    // Child row 10 refers to parent 1, so the delete below breaks the foreign key.
    Query(conn(), "INSERT INTO Child (CompID, ID, ParentID) VALUES (1, 10, 1)").exec();
    try {
        Query(conn(), "DELETE FROM Parent WHERE ID = 1").exec();
        FAIL() << "delete of a referenced row accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InUse);
        EXPECT_TRUE(e.text().contains("SQL Error Code: 3621")) << e.text().toStdString();
    }
    // The refused duplicate added nothing and the refused delete removed nothing, so one row
    // remains.
    EXPECT_EQ(count("Parent"), 1);
}

// Depth counts the open levels. Rolling back the inner level drops only ID 2. IDs 1 and 3 survive
// the outer commit, so the sum is 1 + 3 = 4.
TEST_P(ConnectionTest, NestedLevelsRollBackOnTheirOwn) {
    conn().beginTransaction();
    insertParent(1);
    conn().beginTransaction();
    insertParent(2);
    EXPECT_EQ(conn().transactionDepth(), 2);
    conn().rollback();
    insertParent(3);
    conn().commit();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(Query(conn(), "SELECT SUM(ID) FROM Parent").scalar().toInt(), 4);
}

// The failure happens inside the inner level. Rolling back that level alone must leave the outer
// transaction able to insert ID 2 and commit, giving two rows.
TEST_P(ConnectionTest, AFailedStatementInsideASavepointLeavesTheOuterUsable) {
    conn().beginTransaction();
    insertParent(1);
    conn().beginTransaction();
    EXPECT_THROW(insertParent(1), db::Error);
    conn().rollback();
    insertParent(2);
    conn().commit();
    EXPECT_EQ(count("Parent"), 2);
}

// Trace of ran: 1 at once; +10 only at the outermost commit (11); +100 kept while the inner
// level's +1000 is dropped with its rollback (111); +10000 is dropped by the outer rollback, so
// ran stays 111.
TEST_P(ConnectionTest, AfterCommitRunsOnlyWhenTheOutermostCommits) {
    int ran = 0;
    conn().afterCommit([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "outside a transaction it runs at once";

    conn().beginTransaction();
    conn().beginTransaction();
    conn().afterCommit([&] { ran += 10; });
    conn().commit();
    EXPECT_EQ(ran, 1) << "an inner commit is not yet a commit";
    conn().commit();
    EXPECT_EQ(ran, 11);

    conn().beginTransaction();
    conn().afterCommit([&] { ran += 100; });
    conn().beginTransaction();
    conn().afterCommit([&] { ran += 1000; });
    conn().rollback();
    conn().commit();
    EXPECT_EQ(ran, 111) << "a rolled-back level drops its callbacks only";

    conn().beginTransaction();
    conn().afterCommit([&] { ran += 10000; });
    conn().rollback();
    EXPECT_EQ(ran, 111);
}

// The server's time must be valid, within 120 seconds of the local clock, and cut to whole
// seconds, so milliseconds are zero.
TEST_P(ConnectionTest, ServerTimeIsNowToTheSecond) {
    const QDateTime server = conn().serverNow();
    ASSERT_TRUE(server.isValid());
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(server.time().msec(), 0);
}

// Each SQL type maps to a field type. integer→Integer, varchar(12)→String of size 12, text→Memo,
// double precision→Float, timestamp→DateTime, bigint→LargeInt, and varchar(1) with DEFAULT
// 'N'→String of size 1 with hasDefault.
TEST_P(ConnectionTest, TableColumnsDescribeTheDeclaredTable) {
    Query(conn(),
          "CREATE TABLE Shape (CompID integer NOT NULL, Code varchar(12) NOT NULL, Memo text, "
          "Price double precision, Stamp timestamp, Qty bigint, Flag varchar(1) NOT NULL DEFAULT 'N', "
          "PRIMARY KEY (CompID, Code))")
        .exec();
    const auto& cols = conn().tableColumns("Shape");
    ASSERT_EQ(cols.size(), 7);
    struct Expect {
        db::FieldType type;
        int size;
        bool notNull, hasDefault, key;
    };
    // Listed in declaration order, because the loop compares cols[i] with expected[i]. Only CompID
    // and Code are marked as the key.
    const Expect expected[] = {
        {db::FieldType::Integer, 0, true, false, true},    {db::FieldType::String, 12, true, false, true},
        {db::FieldType::Memo, 0, false, false, false},     {db::FieldType::Float, 0, false, false, false},
        {db::FieldType::DateTime, 0, false, false, false}, {db::FieldType::LargeInt, 0, false, false, false},
        {db::FieldType::String, 1, true, true, false},
    };
    for (int i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(cols[i].name.toStdString());
        EXPECT_EQ(cols[i].type, expected[i].type);
        EXPECT_EQ(cols[i].size, expected[i].size);
        EXPECT_EQ(cols[i].notNull, expected[i].notNull);
        EXPECT_EQ(cols[i].hasDefault, expected[i].hasDefault);
        EXPECT_EQ(cols[i].primaryKey, expected[i].key);
    }
    // An unknown table gives an empty list instead of throwing.
    EXPECT_TRUE(conn().tableColumns("NoSuchTable").isEmpty());
}

TEST_P(ConnectionTest, ACommitAfterAFailedStatementNeverReportsSuccessWithoutWriting) {
    // A caller that catches a failed statement and commits: SQLite keeps what succeeded, PostgreSQL
    // has aborted the whole transaction, so its commit must fail instead of writing nothing silently.
    conn().beginTransaction();
    // The duplicate insert fails inside the open transaction, after one insert has already
    // succeeded.
    insertParent(1);
    EXPECT_THROW(insertParent(1), db::Error);
    bool committed = true;
    try {
        conn().commit();
    } catch (const db::Error& e) {
        committed = false;
        EXPECT_TRUE(e.text().contains("SQL Error Code: 2627")) << e.text().toStdString();
    }
    // Whether the commit succeeded or threw, the transaction is over afterwards.
    EXPECT_FALSE(conn().inTransaction());
    // Both outcomes are allowed, but the row count must match the report: 1 if the commit
    // succeeded (the kept insert), 0 if it threw. A failed commit carries the duplicate-key code
    // of the statement that failed.
    EXPECT_EQ(count("Parent"), committed ? 1 : 0) << (committed ? "reported committed" : "reported failed");
    // The connection is usable again either way.
    insertParent(2);
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM Parent WHERE ID = 2").scalar().toInt(), 1);
}

// Unlike the earlier savepoint test, a fresh inner level is opened and committed after the failed
// one is rolled back. The outer commit must not throw, because the undone failure no longer counts
// against it.
TEST_P(ConnectionTest, AFailureUndoneWithItsSavepointLetsTheOuterCommit) {
    conn().beginTransaction();
    insertParent(1);
    conn().beginTransaction();
    EXPECT_THROW(insertParent(1), db::Error);
    conn().rollback();
    conn().beginTransaction();
    insertParent(2);
    conn().commit();
    EXPECT_NO_THROW(conn().commit());
    EXPECT_EQ(count("Parent"), 2);
}

// The same Query object, built before the reopen, must bind and answer 'x' again on the reopened
// session.
TEST_P(ConnectionTest, AStatementPreparedBeforeAReopenRunsAfterIt) {
    insertParent(1);
    Query q(conn(), "SELECT Name FROM Parent WHERE ID = :ID");
    EXPECT_EQ(q.bind("ID", 1).scalar().toString(), "x");
    ASSERT_TRUE(conn().reopen());
    EXPECT_EQ(q.bind("ID", 1).scalar().toString(), "x");
}

TEST_P(ConnectionTest, AConnectionThatCouldNotBeReopenedStillReportsALostConnection) {
    // After a failed reopen the connection stays closed; the next failure must still carry the
    // code that makes the shell try again.
    conn().close();
    // There are three ways into a closed connection: a plain statement, one with a bound
    // parameter, and beginTransaction. Each must throw LostConnection with the fixed words and a
    // detail holding "08S0".
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"statement", [&] { Query(conn(), "SELECT 1").exec(); }},
        {"statement with parameters", [&] { Query(conn(), "SELECT :A").bind("A", 1).exec(); }},
        {"transaction", [&] { conn().beginTransaction(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        try {
            step();
            ADD_FAILURE() << "ran on a closed connection";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::LostConnection);
            EXPECT_EQ(e.text(), QString::fromUtf8(db::kLostConnectionText));
            EXPECT_TRUE(e.detail().contains("08S0")) << e.detail().toStdString();
        }
    }
    // Closed on purpose, it is not lost: no statement opens it again behind the caller's back.
    EXPECT_FALSE(conn().lost());
    EXPECT_EQ(conn().reconnects(), 0u);
    // Only an explicit reopen brings the connection back.
    ASSERT_TRUE(conn().reopen());
    EXPECT_EQ(Query(conn(), "SELECT 1").scalar().toInt(), 1);
}

// A read on its own that finds its session gone (ended by the server on PostgreSQL; on the embedded
// file its statement fails as a lost session does) runs once more on the session opened again and
// answers; a read that fails again, a statement inside a transaction and a write are reported as a
// lost connection, and none is run twice.
TEST_P(ConnectionTest, OnlyAReadOnItsOwnRunsAgainOnTheSessionOpenedAgain) {
    insertParent(1);
    // Each case says whether the statement runs inside a transaction and whether the reopened
    // session fails too. The answers field holds the expected outcome.
    const struct {
        const char* name;
        const char* sql; // a read answers the name of row 1; a write writes 'y'
        bool inTransaction;
        bool failsAgain; // the session opened again is gone as well
        bool answers;
    } cases[] = {
        {"a read", "SELECT Name FROM Parent WHERE ID = :ID", false, false, true},
        {"a read without parameters", "SELECT Name FROM Parent WHERE ID = 1", false, false, true},
        {"a read behind WITH", "WITH p AS (SELECT ID, Name FROM Parent) SELECT Name FROM p WHERE ID = :ID",
         false, false, true},
        {"a read that fails again", "SELECT Name FROM Parent WHERE ID = :ID", false, true, false},
        {"a read inside a transaction", "SELECT Name FROM Parent WHERE ID = :ID", true, false, false},
        {"an insert", "INSERT INTO Parent (CompID, ID, Name) VALUES (1, 2, 'y')", false, false, false},
        {"an insert behind WITH",
         "WITH v AS (SELECT 2 AS ID) INSERT INTO Parent (CompID, ID, Name) SELECT 1, ID, 'y' FROM v", false,
         false, false},
        {"an update", "UPDATE Parent SET Name = 'y' WHERE ID = :ID", false, false, false},
        {"a delete", "DELETE FROM Parent WHERE ID = :ID", false, false, false},
    };
    // On PostgreSQL, EndSession really ends the session, so the first run meets a real failure.
    // The hook throws only from run 2 onward, and only when failsAgain is set. On the file the
    // hook supplies the failure from run 1.
    const bool server = GetParam() == Engine::PostgreSQL;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 reconnects = conn().reconnects();
        std::optional<db::Transaction> tx;
        if (c.inTransaction)
            tx.emplace(conn());
        // The columns a write's values are held to are known, so the statement itself meets the
        // ended session.
        conn().tableColumns("Parent");
        // A fatal failure inside EndSession stops the test here instead of running the case on a
        // live session.
        ASSERT_NO_FATAL_FAILURE(testsupport::EndSession(conn()));
        // The statement's runs; on the file each run that meets a lost session fails here.
        int runs = 0;
        // Trace on the file: lastFailing 1 means run 1 throws and run 2 answers; lastFailing 2
        // means runs 1 and 2 both throw. On the server, run 2 throws only when lastFailing is 2 (2
        // ≥ 2 and 2 ≤ 2).
        const int lastFailing = c.failsAgain ? 2 : 1;
        // The hook counts every run of the statement. The tableColumns call above runs before the
        // hook is set, so it is not counted.
        conn().setStatementHook([&](const QString&) {
            ++runs;
            if (runs >= (server ? 2 : 1) && runs <= lastFailing)
                throw db::lostConnectionError(QStringLiteral("disk I/O error"));
        });
        Query q(conn(), c.sql);
        if (q.hasParam("ID"))
            q.bind("ID", 1);
        try {
            const QString name = q.scalar().toString();
            EXPECT_TRUE(c.answers) << "answered " << name.toStdString();
            EXPECT_EQ(name, "x");
        } catch (const db::Error& e) {
            EXPECT_FALSE(c.answers) << e.what();
            EXPECT_EQ(e.kind(), ErrorKind::LostConnection) << e.what();
            EXPECT_TRUE(conn().lost());
        }
        // A read that answers, or that fails again, ran twice: the first run and one rerun. Writes
        // and reads inside a transaction ran once.
        EXPECT_EQ(runs, c.answers || c.failsAgain ? 2 : 1);
        // A reconnect is counted only when a rerun happened. For the other cases the connection
        // stays lost until the next statement below.
        EXPECT_EQ(conn().reconnects(), reconnects + (c.answers || c.failsAgain ? 1 : 0));
        // Destroying the Transaction first means the checks below run outside it.
        tx.reset();
        // The hook is cleared so that the checking queries are not failed or counted.
        conn().setStatementHook({});
        // The checks show that no case wrote: still one row, and row 1 still named 'x'.
        EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM Parent").scalar().toInt(), 1) << "nothing written";
        EXPECT_EQ(Query(conn(), "SELECT Name FROM Parent WHERE ID = 1").scalar().toString(), "x");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

TEST(ErrorClassification, OnlyAConnectionThatIsGoneIs08S01) {
    // SQLite's driver reports every failed step as a connection error; its codes tell the causes.
    enum Told { Driver, Lost, Wait }; // the driver's text, the lost connection's words, the wait's
    // Each case is a driver error as Qt would report it: engine, native code, text and error type,
    // with the way it must be told.
    const struct {
        Engine engine;
        const char* code;
        const char* text;
        QSqlError::ErrorType type;
        Told told;
    } cases[] = {
        {Engine::SQLite, "5", "database is locked", QSqlError::ConnectionError, Wait},
        {Engine::SQLite, "517", "database is locked", QSqlError::ConnectionError, Wait}, // BUSY_SNAPSHOT
        {Engine::SQLite, "6", "database table is locked", QSqlError::ConnectionError, Wait},
        {Engine::SQLite, "1", "LIKE or GLOB pattern too complex", QSqlError::ConnectionError, Driver},
        {Engine::SQLite, "19", "NOT NULL constraint failed: T.Name", QSqlError::ConnectionError, Driver},
        {Engine::SQLite, "10", "disk I/O error", QSqlError::ConnectionError, Lost},
        {Engine::SQLite, "3850", "disk I/O error", QSqlError::ConnectionError, Lost}, // IOERR_LOCK
        {Engine::PostgreSQL, "57P01", "terminating connection due to administrator command",
         QSqlError::StatementError, Lost},
        {Engine::PostgreSQL, "08006", "server closed the connection unexpectedly", QSqlError::ConnectionError,
         Lost},
        {Engine::PostgreSQL, "42601", "syntax error at or near \"x\"", QSqlError::StatementError, Driver},
        {Engine::PostgreSQL, "55P03", "canceling statement due to lock timeout", QSqlError::StatementError,
         Wait},
    };
    // The cases show that the driver's error type does not decide the kind by itself. SQLite's "1"
    // is a ConnectionError but stays Driver, while PostgreSQL's 57P01 is a StatementError yet
    // counts as Lost.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One QSqlError is built from the case's text, type and native code, then classified for
        // the case's engine.
        const db::Error e = db::classify(
            QSqlError("driver", QString::fromUtf8(c.text), c.type, QString::fromLatin1(c.code)), c.engine);
        const bool lost = c.told == Lost;
        EXPECT_EQ(e.kind() == ErrorKind::LostConnection, lost);
        // A lost connection is told in words; the driver's text and the state are its detail.
        EXPECT_EQ(e.detail().contains("08S01"), lost) << e.detail().toStdString();
        EXPECT_EQ(e.text().contains(QString::fromUtf8(c.text)), c.told == Driver) << e.text().toStdString();
        // The words alone must let kindOfText recover LostConnection, for a caller that holds only
        // the text.
        EXPECT_EQ(db::kindOfText(e.text()) == ErrorKind::LostConnection, lost);
        // A wait for another desktop's lock is told alike on both engines.
        EXPECT_EQ(e.kind() == ErrorKind::LockTimeout, c.told == Wait);
        // For example, SQLite's "5" and PostgreSQL's "55P03" both give LockTimeout with
        // kLockTimeoutText, and the driver's text does not appear.
        EXPECT_EQ(e.text() == QString::fromUtf8(db::kLockTimeoutText), c.told == Wait)
            << e.text().toStdString();
    }
}

// An embedded file cannot lose its connection: these concern the server only.
class ConnectionServerTest : public ConnectionTest {};

TEST_P(ConnectionServerTest, ALostConnectionIsReportedAs08S0AndCanBeReopened) {
    // The connection's own backend pid lets a second session end it.
    const int pid = Query(conn(), "SELECT pg_backend_pid()").scalar().toInt();
    auto other = tdb->openAnother();
    // pg_terminate_backend runs on the other session, because a session would have to end itself
    // otherwise.
    Query(*other, "SELECT pg_terminate_backend(:P)").bind("P", pid).exec();
    try {
        // A write, which is never run again (a read would be, on the session opened again).
        Query(conn(), "DELETE FROM Parent").exec();
        FAIL() << "statement on a killed connection succeeded";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::LostConnection) << e.text().toStdString();
        EXPECT_TRUE(e.detail().contains("08S0"));
        EXPECT_EQ(e.text(), QString::fromUtf8(db::kLostConnectionText));
    }
    // After the failure an explicit reopen makes the connection usable again.
    ASSERT_TRUE(conn().reopen());
    EXPECT_EQ(Query(conn(), "SELECT 1").scalar().toInt(), 1);
}

// What Qt's drivers write to the log while a block runs.
class LogCapture {
public:
    // The handler is a captureless lambda, so it can be converted to QtMessageHandler. It reaches
    // this object's list only through the static s_lines, which allows one capture at a time.
    LogCapture() {
        s_lines = &m_lines;
        // The previous handler is kept so the destructor can put it back.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { s_lines->append(m); });
    }
    // The previous handler is restored before s_lines is nulled, so no message reaches the lambda
    // after the pointer is gone.
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // Returns the captured lines that contain the given text as a substring.
    QStringList matching(const char* text) const { return m_lines.filter(QString::fromUtf8(text)); }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// A session the server ended is opened again once, before the next statement outside a
// transaction; a transaction it cut off wrote nothing; the statements prepared on the dead session
// go without a word to the server (and without a line each in the log).
TEST_P(ConnectionServerTest, ASessionTheServerEndedIsOpenedAgainOnce) {
    insertParent(1);
    // Each query text differs through %1, so 40 separate statements are prepared. The check below
    // needs more than 30 of them idle on the session that is about to die.
    for (int i = 0; i < 40; ++i)
        Query(conn(), QStringLiteral("SELECT COUNT(*) + %1 FROM Parent WHERE ID > :ID").arg(i))
            .bind("ID", 0)
            .exec();
    ASSERT_GT(conn().statements()->idle(), 30);
    // Another session of the same role ends it, as the server would on a restart.
    const auto other = tdb->openAnother();
    // ASSERT inside the lambda ends only the lambda. It checks that the server reported the
    // termination as done.
    const auto kill = [&] {
        const int pid = Query(conn(), "SELECT pg_backend_pid()").scalar().toInt();
        ASSERT_TRUE(Query(*other, "SELECT pg_terminate_backend(:P)").bind("P", pid).scalar().toBool());
    };
    LogCapture log;
    const struct {
        const char* name;
        bool inTransaction;
    } cases[] = {{"a statement on its own", false}, {"a statement inside a transaction", true}};
    // This is the reconnect baseline for the first case. It moves forward after each case at the
    // bottom of the loop.
    quint64 reconnects = conn().reconnects();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            std::optional<db::Transaction> tx;
            if (c.inTransaction) {
                tx.emplace(conn());
                // In the transaction case, ID 3 is written before the kill, so the check below can
                // show it was cut off with the transaction.
                insertParent(3);
            }
            kill();
            insertParent(2);
            ADD_FAILURE() << "wrote on a session the server ended";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::LostConnection);
            EXPECT_EQ(e.text(), QString::fromUtf8(db::kLostConnectionText));
        }
        // Right after the failure the connection is lost and out of any transaction, and it has
        // not been reopened yet.
        EXPECT_TRUE(conn().lost());
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(conn().reconnects(), reconnects);
        // This count is the next statement outside a transaction. It reopens the session, which is
        // why reconnects rise by exactly one and lost clears on the next lines. It finds only ID
        // 1, with neither ID 2 nor ID 3.
        EXPECT_EQ(count("Parent"), 1) << "nothing half written";
        EXPECT_EQ(conn().reconnects(), reconnects + 1);
        EXPECT_FALSE(conn().lost());
        conn().recover(); // a working connection is left as it is
        EXPECT_EQ(Query(conn(), "SELECT Name FROM Parent WHERE ID = :ID").bind("ID", 1).scalar().toString(),
                  "x");
        // Neither recover nor the read after it reopened a second time.
        EXPECT_EQ(conn().reconnects(), reconnects + 1);
        reconnects = conn().reconnects();
    }
    // Dropping the statements prepared on the dead session must not log a line each.
    EXPECT_EQ(log.matching("Unable to free statement"), QStringList());
}

// Why a connection cannot be opened is said in words; the driver's text is the detail.
TEST_P(ConnectionServerTest, AConnectionThatCannotBeOpenedSaysWhyInWords) {
    // Each case changes one field of working parameters. That change alone decides the words of
    // the failure.
    const db::ConnectionParams base = tdb->params();
    const struct {
        const char* name;
        std::function<void(db::ConnectionParams&)> change;
        const char* words;
    } cases[] = {
        {"no server at the port",
         [](db::ConnectionParams& p) {
             // Port 1 on the local address has no server, so the connection is refused rather than
             // refused at login.
             p.host = "127.0.0.1";
             p.port = 1;
         },
         db::kServerUnreachableText},
        {"wrong password", [](db::ConnectionParams& p) { p.password += "-wrong"; }, db::kLoginRefusedText},
        {"no such role", [](db::ConnectionParams& p) { p.user = "vt_no_such_role"; }, db::kLoginRefusedText},
        {"no such database", [](db::ConnectionParams& p) { p.database = "vt_no_such_database"; },
         db::kNoSuchDatabaseText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::ConnectionParams p = base;
        c.change(p);
        db::Connection other;
        try {
            other.open(p);
            ADD_FAILURE() << "opened";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::CannotConnect);
            // The text ends with the case's words. The driver's detail is kept separate and is
            // never repeated inside the text.
            EXPECT_TRUE(e.text().endsWith(QString::fromUtf8(c.words))) << e.text().toStdString();
            EXPECT_FALSE(e.detail().isEmpty());
            EXPECT_FALSE(e.text().contains(e.detail()));
            // textWithDetail joins the text, a newline, the fixed label and the detail.
            EXPECT_EQ(db::textWithDetail(e),
                      e.text() + "\n" + QString::fromUtf8(db::kDetailLabel) + e.detail());
        }
        // A failed open leaves the connection closed.
        EXPECT_FALSE(other.isOpen());
    }
}

TEST(ErrorClassification, TheDriversWordsOfARefusedConnectionAreToldInOurs) {
    const struct {
        const char* driver;
        const char* words;
    } cases[] = {
        {"connection to server at \"10.0.0.9\", port 5432 failed: Connection refused",
         db::kServerUnreachableText},
        {"could not translate host name \"dbhost\" to address: Name or service not known",
         db::kServerUnreachableText},
        {"connection to server at \"10.0.0.9\", port 5432 failed: timeout expired",
         db::kServerUnreachableText},
        {"FATAL:  password authentication failed for user \"c1000\"", db::kLoginRefusedText},
        {"FATAL:  no pg_hba.conf entry for host \"10.0.0.5\", user \"c1000\", database \"vt\", SSL "
         "encryption",
         db::kLoginRefusedText},
        {"FATAL:  too many connections for role \"c1000\"", db::kLoginRefusedText},
        {"FATAL:  database \"carservice\" does not exist", db::kNoSuchDatabaseText},
        {"FATAL:  role \"c1000\" does not exist", db::kLoginRefusedText},
        {"FATAL:  no pg_hba.conf entry for host \"10.0.0.5\", user \"c1000\", database \"vt\", no encryption",
         db::kTlsRequiredText},
        {"server does not support SSL, but SSL was required", db::kTlsUnavailableText},
        {"root certificate file \"/home/u/.postgresql/root.crt\" does not exist", db::kTlsCertificateText},
        {"SSL error: certificate verify failed", db::kTlsCertificateText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        // The text is a fixed prefix with the host inside, followed by the words for the case. The
        // detail is the driver's message unchanged.
        const db::Error e = db::cannotConnectError("10.0.0.9", QString::fromUtf8(c.driver));
        EXPECT_EQ(e.kind(), ErrorKind::CannotConnect);
        // The two pg_hba cases show the matching goes past the first words. The one ending in "SSL
        // encryption" is a refused login, while the one ending in "no encryption" gives
        // kTlsRequiredText.
        EXPECT_EQ(e.text(), QStringLiteral("无法连接数据库【10.0.0.9】：") + QString::fromUtf8(c.words));
        EXPECT_EQ(e.detail(), QString::fromUtf8(c.driver));
    }
}

// The company's connection text can require TLS: its sslmode reaches the driver. A server without
// TLS then refuses the connection rather than letting it go unencrypted; with "disable" the session
// is plain; a mode that is no mode is refused before anything is sent.
TEST_P(ConnectionServerTest, TheSslModeOfTheConnectionTextReachesTheDriver) {
    const QString base = tdb->params().toString();
    // This records whether the server has TLS on, so a refused "require" can be blamed only on a
    // server without it.
    const bool serverHasTls = Query(conn(), "SHOW ssl").scalar().toString() == QLatin1String("on");
    const struct {
        const char* mode;
        const char* options;
    } cases[] = {{"disable", "connect_timeout=10;sslmode=disable"},
                 {"require", "connect_timeout=10;sslmode=require"},
                 {"verify-full", "connect_timeout=10;sslmode=verify-full"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Parsing must keep the appended SslMode, and toString followed by parse must give the
        // same mode back.
        const db::ConnectionParams params = db::ConnectionParams::parse(base + ";SslMode=" + c.mode);
        EXPECT_EQ(params.sslMode, c.mode);
        EXPECT_EQ(db::ConnectionParams::parse(params.toString()).sslMode, c.mode);
        db::Connection other;
        try {
            other.open(params);
            // The driver's options carry the fixed connect_timeout=10 and the parsed sslmode.
            EXPECT_EQ(other.database().connectOptions(), c.options);
            const bool encrypted =
                Query(other, "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").scalar().toBool();
            // The session is encrypted for every mode but "disable", as the server's own
            // pg_stat_ssl reports.
            EXPECT_EQ(encrypted, std::string(c.mode) != "disable");
        } catch (const db::Error& e) {
            // Only a mode that asks for TLS is refused, and only by a server without it (or whose
            // certificate this machine cannot verify).
            EXPECT_NE(std::string(c.mode), "disable") << e.text().toStdString();
            // "require" does not verify certificates, so a server with TLS must accept it.
            // "verify-full" may also fail on a certificate this machine cannot verify.
            if (std::string(c.mode) == "require") {
                EXPECT_FALSE(serverHasTls) << e.text().toStdString();
            }
            // The driver's detail names SSL or the root certificate, and our words name TLS.
            EXPECT_TRUE(e.detail().contains("SSL", Qt::CaseInsensitive) ||
                        e.detail().contains("root certificate", Qt::CaseInsensitive))
                << e.detail().toStdString();
            EXPECT_TRUE(e.text().contains("TLS")) << e.text().toStdString();
        }
    }
    db::Connection other;
    // The mode text carries extra words, so parsing or opening must throw, and the connection
    // stays closed.
    EXPECT_THROW(other.open(db::ConnectionParams::parse(base + ";SslMode=require host=elsewhere")),
                 db::Error);
    EXPECT_FALSE(other.isOpen());
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ConnectionServerTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);
// Without a PostgreSQL server the suite has no engine to run on.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ConnectionServerTest);

TEST(ConnectionOpen, FilesThatAreNotDatabasesGiveAClearMessage) {
    // Two files that cannot be opened as databases: 4096 bytes of 'x', and a path whose folder
    // does not exist.
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.db");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const struct {
        QString path;
        const char* expect;
    } cases[] = {
        {junk, "不是本系统可用的数据库文件"},
        {dir.filePath("missing/folder/x.db"), "文件夹不存在"},
    };
    for (const auto& c : cases) {
        db::ConnectionParams p;
        p.database = c.path;
        db::Connection conn;
        try {
            conn.open(p);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const db::Error& e) {
            // Both give NotADatabase, and the text names the path, so the user can tell which file
            // was meant.
            EXPECT_EQ(e.kind(), ErrorKind::NotADatabase);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expect))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.path));
        }
        EXPECT_FALSE(conn.isOpen());
    }
}

// Each connection text is parsed into its engine, host, port, database and user.
TEST(ConnectionParams, ParsesWhatTheLoginServerHandsOut) {
    const struct {
        const char* text;
        Engine engine;
        const char* host;
        int port;
        const char* database;
        const char* user;
    } cases[] = {
        {"DRIVER=QSQLITE;DataBase=/tmp/a.db", Engine::SQLite, "", 0, "/tmp/a.db", ""},
        {"DRIVER=QPSQL;HostName=db1;Port=5433;DataBase=shop;User_Name=u;Password=p", Engine::PostgreSQL,
         "db1", 5433, "shop", "u"},
        {"HostName=db2,1433;DataBase=shop;User_Name=sa;Password=x", Engine::PostgreSQL, "db2", 1433, "shop",
         "sa"},
        {"drivername=MSSQL;hostname=h;database=d", Engine::PostgreSQL, "h", 0, "d", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = db::ConnectionParams::parse(c.text);
        EXPECT_EQ(p.engine, c.engine);
        EXPECT_EQ(p.host, c.host);
        EXPECT_EQ(p.port, c.port);
        EXPECT_EQ(p.database, c.database);
        EXPECT_EQ(p.user, c.user);
        // toString of a parsed text must parse back to the same text, so a text can be written out
        // and read again.
        EXPECT_EQ(db::ConnectionParams::parse(p.toString()).toString(), p.toString());
    }
}

} // namespace
