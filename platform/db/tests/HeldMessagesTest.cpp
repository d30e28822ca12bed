// No box waits on a person while a connection holds the database: what is asked for inside a
// transaction is shown once the outermost level has ended, however it ended, in the order it was
// asked for; a question asked inside one is a fault the tests' check reports.
#include "Connection.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest-spi.h>
#include <stdexcept>

using db::Engine;
using db::Query;

namespace {

// Each box as it is shown: its text, and whether the database was held at that moment.
struct Shown {
    QString text;
    int transactionsOpen;
};

class HeldMessagesTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(), "CREATE TABLE Note (ID integer NOT NULL PRIMARY KEY)").exec();
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            shown.push_back({r.text, db::Connection::transactionsOpenOnThisThread()});
            return true;
        });
    }
    void TearDown() override { SetMessageAnswerer(previous); }
    db::Connection& conn() { return tdb->conn(); }
    QStringList Texts() const {
        QStringList texts;
        for (const Shown& s : shown)
            texts << s.text;
        return texts;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    std::vector<Shown> shown;
    MessageAnswerer previous;
};

TEST_P(HeldMessagesTest, BoxesAskedInsideATransactionShowInOrderOnceItHasEnded) {
    struct Case {
        const char* name;
        // Runs the transaction; tell(text) asks for a box inside it.
        std::function<void(db::Connection&, const std::function<void(const QString&)>&)> run;
    };
    const Case cases[] = {
        {"committed",
         [](db::Connection& c, const auto& tell) {
             db::Transaction t(c);
             tell(QStringLiteral("一"));
             Query(c, "INSERT INTO Note VALUES (1)").exec();
             tell(QStringLiteral("二"));
             t.commit();
         }},
        {"rolled back",
         [](db::Connection& c, const auto& tell) {
             db::Transaction t(c);
             tell(QStringLiteral("一"));
             tell(QStringLiteral("二"));
             t.rollback();
         }},
        {"an inner level ended first",
         [](db::Connection& c, const auto& tell) {
             db::Transaction outer(c);
             {
                 db::Transaction inner(c);
                 tell(QStringLiteral("一"));
                 inner.commit();
             }
             {
                 db::Transaction inner(c);
                 inner.rollback();
             }
             EXPECT_TRUE(c.inTransaction());
             tell(QStringLiteral("二"));
             outer.commit();
         }},
        {"a failed statement",
         [](db::Connection& c, const auto& tell) {
             db::Transaction t(c);
             tell(QStringLiteral("一"));
             Query(c, "INSERT INTO Note VALUES (7)").exec();
             try {
                 Query(c, "INSERT INTO Note VALUES (7)").exec();
             } catch (const db::Error&) {
                 tell(QStringLiteral("二"));
             }
             try {
                 t.commit(); // PostgreSQL's aborted transaction is rolled back instead
             } catch (const db::Error&) {
             }
         }},
        {"the connection closed",
         [](db::Connection& c, const auto& tell) {
             c.beginTransaction();
             tell(QStringLiteral("一"));
             tell(QStringLiteral("二"));
             const db::ConnectionParams params = c.params();
             c.close();
             c.open(params);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shown.clear();
        k.run(conn(), [&](const QString& text) {
            ShowInfoBox(text);
            EXPECT_TRUE(shown.empty()) << "shown at once: " << text.toStdString();
        });
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(Texts(), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
        for (const Shown& s : shown)
            EXPECT_EQ(s.transactionsOpen, 0) << s.text.toStdString();
    }
}

// A transaction rolled back by its guard while an exception unwinds shows nothing from the guard's
// destructor: its box comes at the next turn of the event loop, or before the next box shown.
TEST_P(HeldMessagesTest, ABoxHeldByATransactionThatAFailureEndedComesAtTheNextTurn) {
    for (const bool nextBox : {false, true}) {
        SCOPED_TRACE(nextBox ? "before the next box" : "at the next turn");
        shown.clear();
        try {
            db::Transaction t(conn());
            ShowWarningBox(QStringLiteral("拒绝"));
            throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_TRUE(shown.empty());
        if (nextBox)
            ShowInfoBox(QStringLiteral("下一个"));
        else
            QCoreApplication::processEvents();
        EXPECT_EQ(Texts(), nextBox ? (QStringList{QStringLiteral("拒绝"), QStringLiteral("下一个")})
                                   : QStringList{QStringLiteral("拒绝")});
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.size(), nextBox ? 2u : 1u) << "shown twice";
    }
}

// A question cannot wait for its answer: asked inside a transaction it is shown, and the check that
// every test program's main installs (TransactionBoxCheck) fails the test. A box shown outside any
// transaction passes it.
TEST_P(HeldMessagesTest, AQuestionInsideATransactionFailsTheTestsCheck) {
    EXPECT_NONFATAL_FAILURE(
        {
            db::Transaction t(conn());
            ShowYesNoBox(QStringLiteral("继续吗？"));
            t.rollback();
        },
        "inside a transaction: box \"询问\": 继续吗？");
    ShowYesNoBox(QStringLiteral("继续吗？"));
    EXPECT_EQ(shown.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, HeldMessagesTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
