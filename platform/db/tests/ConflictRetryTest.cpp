#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <thread>

using db::Engine;
using db::ErrorKind;
using db::Query;

namespace {

// A posting that the server aborts for a deadlock or a serialization failure runs again from the start;
// any other failure, or one inside someone else's transaction, is the caller's as it stands.
class ConflictRetryTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(), "CREATE TABLE Pair (ID integer PRIMARY KEY, V integer NOT NULL)").exec();
        Query(conn(), "INSERT INTO Pair (ID, V) VALUES (1, 0)").exec();
        Query(conn(), "INSERT INTO Pair (ID, V) VALUES (2, 0)").exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    int value(int id) {
        return Query(conn(), "SELECT V FROM Pair WHERE ID = :ID").bind("ID", id).scalar().toInt();
    }
    // Both rows raised by one, in one transaction, the way a posting writes.
    void raiseBoth(db::Connection& c) {
        db::Transaction tx(c);
        Query(c, "UPDATE Pair SET V = V + 1 WHERE ID = 1").exec();
        Query(c, "UPDATE Pair SET V = V + 1 WHERE ID = 2").exec();
        tx.commit();
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

TEST_P(ConflictRetryTest, RunsAgainOnlyWhenTheServerAbortedItForAConflict) {
    // The server's refusal of the second statement, on the first `failing` runs.
    struct Case {
        const char* name;
        ErrorKind kind;
        int failing;
        int runs;         // runs made
        int written;      // what each row holds afterwards
        ErrorKind thrown; // the failure that reaches the caller (Other: none)
        bool swallowed;   // the posting turns the failure into its own text instead of throwing
    };
    const Case cases[] = {
        {"a deadlock once, then done", ErrorKind::Deadlock, 1, 2, 1, ErrorKind::Other, false},
        {"a serialization failure twice", ErrorKind::SerializationFailure, 2, 3, 1, ErrorKind::Other, false},
        {"deadlocks every time", ErrorKind::Deadlock, 99, db::kConflictTries, 0, ErrorKind::Deadlock, false},
        {"deadlocks every time, kept as a text", ErrorKind::Deadlock, 99, db::kConflictTries, 0,
         ErrorKind::Other, true},
        {"a deadlock kept as a text once", ErrorKind::Deadlock, 1, 2, 1, ErrorKind::Other, true},
        {"a lock timeout is not run again", ErrorKind::LockTimeout, 99, 1, 0, ErrorKind::LockTimeout, false},
        {"a duplicate key is not run again", ErrorKind::DuplicateKey, 99, 1, 0, ErrorKind::DuplicateKey,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Query(conn(), "UPDATE Pair SET V = 0").exec();
        int runs = 0;
        int statement = 0;
        conn().setStatementHook([&](const QString& sql) {
            if (sql.contains(QLatin1String("ID = 2")) && ++statement <= c.failing)
                throw db::Error(QStringLiteral("refused"), c.kind);
        });
        ErrorKind thrown = ErrorKind::Other;
        QString text;
        try {
            db::runRetryingConflicts(conn(), [&] {
                ++runs;
                try {
                    raiseBoth(conn());
                } catch (const db::Error& e) {
                    if (!c.swallowed)
                        throw;
                    text = e.text();
                }
            });
        } catch (const db::Error& e) {
            thrown = e.kind();
            text = e.text();
        }
        conn().setStatementHook({});
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(value(1), c.written) << "nothing of a failed run remains";
        EXPECT_EQ(value(2), c.written);
    }
}

TEST_P(ConflictRetryTest, WorkInsideAnotherTransactionOrAfterACommitIsNotRunAgain) {
    conn().setStatementHook([&](const QString& sql) {
        if (sql.contains(QLatin1String("ID = 2")))
            throw db::Error(QStringLiteral("refused"), ErrorKind::Deadlock);
    });
    int runs = 0;
    {
        db::Transaction outer(conn());
        EXPECT_THROW(db::runRetryingConflicts(conn(),
                                              [&] {
                                                  ++runs;
                                                  raiseBoth(conn());
                                              }),
                     db::Error);
    }
    EXPECT_EQ(runs, 1) << "the enclosing transaction is its owner's to run again";
    runs = 0;
    EXPECT_THROW(db::runRetryingConflicts(conn(),
                                          [&] {
                                              ++runs;
                                              db::Transaction first(conn());
                                              Query(conn(), "UPDATE Pair SET V = 7 WHERE ID = 1").exec();
                                              first.commit();
                                              raiseBoth(conn());
                                          }),
                 db::Error);
    conn().setStatementHook({});
    EXPECT_EQ(runs, 1) << "a run that committed something is never repeated";
    EXPECT_EQ(value(1), 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConflictRetryTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// A real deadlock between two desktops: A holds row 1 and waits for row 2, which B holds while it
// waits for row 1. The server aborts A (it waited first, so its check finds the cycle first); B goes
// through, and A, run again from the start, goes through after it.
class DeadlockTest : public ConflictRetryTest {
protected:
    QSemaphore aHoldsRow1, bHoldsRow2;
    QString bFailure;
    // Desktop B: once A holds row 1, it takes row 2, waits until A waits for it, then asks for row 1.
    std::thread desktopB() {
        return std::thread([this] {
            const std::unique_ptr<db::Connection> other = tdb->openAnother();
            aHoldsRow1.acquire();
            try {
                db::Transaction tx(*other);
                Query(*other, "UPDATE Pair SET V = V + 10 WHERE ID = 2").exec();
                bHoldsRow2.release();
                // Long enough for A to be waiting for row 2 before B asks for row 1.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                Query(*other, "UPDATE Pair SET V = V + 10 WHERE ID = 1").exec();
                tx.commit();
            } catch (const db::Error& e) {
                bFailure = e.text();
            }
        });
    }
};

TEST_P(DeadlockTest, TheAbortedPostingRunsAgainAndBothGoThrough) {
    std::thread b = desktopB();
    int runs = 0;
    QString aFailure;
    db::runRetryingConflicts(conn(), [&] {
        ++runs;
        try {
            db::Transaction tx(conn());
            Query(conn(), "UPDATE Pair SET V = V + 1 WHERE ID = 1").exec();
            if (runs == 1) {
                aHoldsRow1.release();
                bHoldsRow2.acquire();
            }
            Query(conn(), "UPDATE Pair SET V = V + 1 WHERE ID = 2").exec();
            tx.commit();
            aFailure.clear();
        } catch (const db::Error& e) {
            aFailure = e.text();
        }
    });
    b.join();
    EXPECT_TRUE(bFailure.isEmpty()) << bFailure.toStdString();
    EXPECT_TRUE(aFailure.isEmpty()) << aFailure.toStdString();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(value(1), 11) << "each posting counted once";
    EXPECT_EQ(value(2), 11);
}

TEST_P(DeadlockTest, TheServersDeadlockIsAFailureInWords) {
    // The state the server gives, and the kind and words the program makes of it.
    std::thread b = desktopB();
    ErrorKind kind = ErrorKind::Other;
    QString text;
    try {
        db::Transaction tx(conn());
        Query(conn(), "UPDATE Pair SET V = V + 1 WHERE ID = 1").exec();
        aHoldsRow1.release();
        bHoldsRow2.acquire();
        Query(conn(), "UPDATE Pair SET V = V + 1 WHERE ID = 2").exec();
        tx.commit();
    } catch (const db::Error& e) {
        kind = e.kind();
        text = e.text();
    }
    b.join();
    EXPECT_EQ(kind, ErrorKind::Deadlock);
    EXPECT_EQ(text, QString::fromUtf8(db::kDeadlockText));
    EXPECT_FALSE(text.contains(QLatin1String("ERROR"))) << "the server's own text stays out of the message";
    EXPECT_EQ(value(1), 10);
    EXPECT_EQ(value(2), 10);
}

// A statement that waits for a lock longer than the session allows, and one that runs longer than
// allowed, end the transaction with their own kind and words, and nothing of it stays.
TEST_P(DeadlockTest, LockAndStatementTimeoutsAreFailuresInWords) {
    const std::unique_ptr<db::Connection> other = tdb->openAnother();
    db::Transaction holder(*other);
    Query(*other, "UPDATE Pair SET V = V + 10 WHERE ID = 2").exec();
    struct Case {
        const char* name;
        const char* setting;
        const char* statement;
        const char* reset;
        ErrorKind kind;
        const char* text;
    };
    const Case cases[] = {
        {"lock", "SET lock_timeout = '200ms'", "UPDATE Pair SET V = V + 1 WHERE ID = 2",
         "SET lock_timeout = 0", ErrorKind::LockTimeout, db::kLockTimeoutText},
        {"statement", "SET statement_timeout = '200ms'", "SELECT pg_sleep(5)", "SET statement_timeout = 0",
         ErrorKind::StatementTimeout, db::kStatementTimeoutText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Query(conn(), QString::fromUtf8(c.setting)).exec();
        QElapsedTimer clock;
        clock.start();
        try {
            db::runRetryingConflicts(conn(), [&] {
                db::Transaction tx(conn());
                Query(conn(), "UPDATE Pair SET V = V + 1 WHERE ID = 1").exec();
                Query(conn(), QString::fromUtf8(c.statement)).exec();
                tx.commit();
            });
            ADD_FAILURE() << "no timeout";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
        EXPECT_LT(clock.elapsed(), 3000) << "timed out once, not run again";
        Query(conn(), QString::fromUtf8(c.reset)).exec();
        EXPECT_EQ(value(1), 0) << "nothing written";
    }
    holder.rollback();
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, DeadlockTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
