/*
 * Runs the transaction helper TvtTransaction against each database engine from
 * testsupport::engines(), with a fresh TestDatabase holding table P for every test. Each test sets
 * OnExecute, calls Execute and then checks three things together: the rows of P that survived,
 * that the connection is no longer inside a transaction, and the texts left in Errors. The helper
 * must commit only when the callback neither threw nor added a text. It must report failures only
 * through Errors and never show them, which the recorder confirms.
 */
#include "vtTransaction.h"

#include "Connection.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TestDatabase.h"

#include <stdexcept>

using db::Engine;
using db::Query;

namespace {

// SetUp runs before each test for each engine, so P always starts empty; insert and rows use the
// same connection as the transaction under test.
class vtTransactionTest : public testing::TestWithParam<Engine> {
public:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(), "CREATE TABLE P (ID integer PRIMARY KEY)").exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    void insert(int id) { Query(conn(), "INSERT INTO P (ID) VALUES (:ID)").bind("ID", id).exec(); }
    int rows() { return Query(conn(), "SELECT COUNT(*) FROM P").scalar().toInt(); }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    // Records what would have been shown to the user; every test expects it to stay empty.
    MessageRecorder shown;
};

TEST_P(vtTransactionTest, CommitsOnlyWhenNoErrorWasCollected) {
    struct Case {
        const char* name;
        std::function<void(vtTransactionTest*, QStringList&)> body;
        int rows;
        QStringList errors;
    };
    // Any collected text counts as failure, so only the case with an empty error list keeps its
    // rows.
    const std::vector<Case> cases = {
        {"clean",
         [](vtTransactionTest* t, QStringList&) {
             t->insert(1);
             t->insert(2);
         },
         2,
         {}},
        {"one text added",
         [](vtTransactionTest* t, QStringList& e) {
             t->insert(1);
             e << "库存不足";
         },
         0,
         {"库存不足"}},
        {"two texts keep their order",
         [](vtTransactionTest* t, QStringList& e) {
             t->insert(1);
             e << "first"
               << "second";
         },
         0,
         {"first", "second"}},
        {"raises after two inserts",
         [](vtTransactionTest* t, QStringList&) {
             t->insert(1);
             t->insert(2);
             throw std::runtime_error("boom");
         },
         0,
         {"boom"}},
        {"database error",
         [](vtTransactionTest* t, QStringList&) {
             t->insert(1);
             // The second insert repeats the key, so the database itself raises the error inside
             // the callback.
             t->insert(1);
         },
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one connection, so P is emptied first; otherwise rows from an earlier
        // case would change the count.
        Query(conn(), "DELETE FROM P").exec();
        TvtTransaction tx(&conn());
        tx.OnExecute = [&](const QString&, QStringList& errors) { c.body(this, errors); };
        tx.Execute();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_FALSE(conn().inTransaction());
        // The database's wording differs by engine, so only the expected error code is checked,
        // and there must be exactly one text.
        if (std::string(c.name) == "database error") {
            ASSERT_EQ(tx.Errors.size(), 1);
            EXPECT_TRUE(tx.Errors[0].contains("SQL Error Code: 2627"));
        } else {
            EXPECT_EQ(tx.Errors, c.errors);
        }
    }
    EXPECT_TRUE(shown.empty()) << "the helper never shows the collected errors itself";
}

TEST_P(vtTransactionTest, AFailedCommitIsAnErrorTextOfTheRun) {
    // The reference is checked only when the transaction commits.
    Query(conn(),
          "CREATE TABLE K (ID integer PRIMARY KEY, PID integer REFERENCES P (ID) DEFERRABLE INITIALLY "
          "DEFERRED)")
        .exec();
    // Both inserts succeed and only the commit fails, yet that failure must still end as one text
    // in Errors with every insert undone.
    TvtTransaction tx(&conn());
    tx.OnExecute = [&](const QString&, QStringList&) {
        insert(1);
        Query(conn(), "INSERT INTO K (ID, PID) VALUES (1, 99)").exec();
    };
    EXPECT_NO_THROW(tx.Execute());
    ASSERT_EQ(tx.Errors.size(), 1);
    EXPECT_TRUE(tx.Errors[0].contains("SQL Error Code: 3621")) << tx.Errors[0].toStdString();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(rows(), 0);
}

TEST_P(vtTransactionTest, AFailureTheCallbackSwallowedNeverEndsAsSuccessWithNothingWritten) {
    TvtTransaction tx(&conn());
    tx.OnExecute = [&](const QString&, QStringList&) {
        insert(1);
        try {
            insert(1);
        } catch (const db::Error&) {
        }
    };
    EXPECT_NO_THROW(tx.Execute());
    EXPECT_FALSE(conn().inTransaction());
    // Both outcomes pass, since engines may continue or abort after the swallowed error; what must
    // never happen is no error text together with no row written.
    if (tx.Errors.isEmpty()) {
        EXPECT_EQ(rows(), 1) << "reported as done, so the first row is written";
    } else {
        EXPECT_EQ(rows(), 0);
        EXPECT_TRUE(tx.Errors[0].contains("SQL Error Code: 2627")) << tx.Errors[0].toStdString();
    }
}

TEST_P(vtTransactionTest, RefusesWhileAnotherPostingHoldsTheConnection) {
    // The open transaction stands for another posting holding the connection; it is rolled back
    // before the checks so the fixture is left clear.
    conn().beginTransaction();
    bool ran = false;
    TvtTransaction tx(&conn());
    tx.OnExecute = [&](const QString&, QStringList&) { ran = true; };
    tx.Execute();
    conn().rollback();
    EXPECT_FALSE(ran);
    EXPECT_EQ(tx.Errors, QStringList{"系统现在正忙，请稍后再重新做此操作..."});
    EXPECT_TRUE(shown.empty()); // the posting's caller reports its errors
}

TEST_P(vtTransactionTest, WithoutConnectionOrCallback) {
    TvtTransaction none(nullptr);
    none.Execute();
    EXPECT_EQ(none.Errors, QStringList{"Bad database Connection!"});

    TvtTransaction empty(&conn());
    empty.Execute();
    EXPECT_TRUE(empty.Errors.isEmpty());
    EXPECT_FALSE(conn().inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, vtTransactionTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
