/*
 * Checks RunPosting, which runs a piece of work on one connection inside a transaction and reports
 * how it ended as a TPostingOutcome with Done, Refused, Message and Errors. One form takes work
 * that returns an outcome or throws TPostingRefusal, plus a failure text. The other takes work
 * that fills a list of error texts, plus a failure text and a success text. Each test checks the
 * rows left in P, the outcome's fields, and that no transaction stays open, once per listed
 * engine.
 */
#include "PostingOutcome.h"

#include "Connection.h"
#include "DbError.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TestDatabase.h"

#include <stdexcept>

using db::Engine;
using db::Query;

namespace {

// Each test gets a fresh database for its engine. insert writes one row to P and rows counts them,
// so a case's expected count tells whether its writes were kept.
class PostingOutcomeTest : public testing::TestWithParam<Engine> {
public:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(), "CREATE TABLE P (ID integer PRIMARY KEY)").exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    void insert(int id) { Query(conn(), "INSERT INTO P (ID) VALUES (:ID)").bind("ID", id).exec(); }
    int rows() { return Query(conn(), "SELECT COUNT(*) FROM P").scalar().toInt(); }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    MessageRecorder shown;
};

// The work's writes stay only when it ends done; every other end leaves nothing and says why.
TEST_P(PostingOutcomeTest, CommitsOnlyWorkThatEndsDone) {
    struct Case {
        const char* name;
        std::function<TPostingOutcome(PostingOutcomeTest*)> work;
        int rows;
        bool done, refused;
        QString message;
        QStringList errors;
    };
    const std::vector<Case> cases = {
        {"done",
         [](PostingOutcomeTest* t) {
             t->insert(1);
             return PostingDone("入帐成功！");
         },
         1,
         true,
         false,
         "入帐成功！",
         {}},
        {"refusal returned after writing",
         [](PostingOutcomeTest* t) {
             t->insert(1);
             return PostingRefused("不能执行空单操作！");
         },
         0,
         false,
         true,
         "不能执行空单操作！",
         {}},
        {"refusal thrown",
         [](PostingOutcomeTest* t) -> TPostingOutcome {
             t->insert(1);
             throw TPostingRefusal{"单据已被其他用户修改，请刷新后重试！"};
         },
         0,
         false,
         true,
         "单据已被其他用户修改，请刷新后重试！",
         {}},
        {"refusal thrown as a failure",
         [](PostingOutcomeTest* t) -> TPostingOutcome {
             t->insert(1);
             // The second member marks the refusal as a failure. The expected message then carries
             // the failure text before the reason, and the reason is listed in Errors, unlike the
             // thrown refusal above.
             throw TPostingRefusal{"余额不足", true};
         },
         0,
         false,
         true,
         "失败，原因：余额不足",
         {"余额不足"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one table, so it is emptied first and each case's expected count starts
        // from zero.
        Query(conn(), "DELETE FROM P").exec();
        const TPostingOutcome out = RunPosting(conn(), "失败，原因：", [&] { return c.work(this); });
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(out.Done, c.done);
        EXPECT_EQ(out.Refused, c.refused);
        EXPECT_EQ(out.Message, c.message);
        EXPECT_EQ(out.Errors, c.errors);
        EXPECT_FALSE(conn().inTransaction());
    }
}

// A database error rolls back and follows the failure text as it stands when the error is caught.
TEST_P(PostingOutcomeTest, DatabaseErrorFollowsTheFailureTextTheWorkSet) {
    // Row 7 is written before the posting, so the work's second insert of 7 fails. The rollback
    // removes row 8 and leaves only this row, hence one row afterwards.
    insert(7);
    QString failure = "失败：";
    const TPostingOutcome out = RunPosting(conn(), failure, [&] {
        insert(8);
        // This text is changed after the runner was called, and the expected message below uses
        // it. So the runner reads the failure text when it catches the error, not when it is
        // called.
        failure = "采购入库单付款失败：";
        insert(7);
        return PostingDone("done");
    });
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(out.Done);
    EXPECT_FALSE(out.Refused);
    ASSERT_EQ(out.Errors.size(), 1);
    EXPECT_EQ(out.Message, "采购入库单付款失败：" + out.Errors.first());
}

// Work that collects texts: any text rolls back and is listed after the failure text, line by line.
TEST_P(PostingOutcomeTest, CollectedTextsRollBackAndFollowTheFailureText) {
    // Two texts are collected, so the message is the failure text followed by both, separated by a
    // newline, and Errors keeps them as two entries.
    const TPostingOutcome failed = RunPosting(conn(), "收款失败：", "收款成功！", [&](QStringList& errors) {
        insert(1);
        errors << "不允许超库存出库！"
               << "第二条";
    });
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(failed.Done);
    EXPECT_EQ(failed.Message, "收款失败：不允许超库存出库！\n第二条");
    EXPECT_EQ(failed.Errors, (QStringList{"不允许超库存出库！", "第二条"}));

    const TPostingOutcome done =
        RunPosting(conn(), "收款失败：", "收款成功！", [&](QStringList&) { insert(1); });
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(done.Done);
    EXPECT_EQ(done.Message, "收款成功！");
}

// How the work can end besides done or refused: each leaves nothing written, no transaction open,
// and nothing shown (the posting's caller shows the outcome).
TEST_P(PostingOutcomeTest, WorkThatFailsLeavesNothingAndShowsNothing) {
    struct Case {
        const char* name;
        std::function<void(PostingOutcomeTest*, QStringList&)> work;
        bool throws;      // the exception goes on to the caller
        const char* code; // the database error's code in the outcome's text
    };
    const std::vector<Case> cases = {
        {"raises something else after two inserts",
         [](PostingOutcomeTest* t, QStringList&) {
             t->insert(1);
             t->insert(2);
             // This is not a database error, so the test expects it to reach the caller. Yet
             // afterwards both rows are gone and no transaction is open, so the runner ends the
             // transaction before letting the exception go on.
             throw std::runtime_error("boom");
         },
         true, nullptr},
        {"database error",
         [](PostingOutcomeTest* t, QStringList&) {
             t->insert(1);
             t->insert(1);
         },
         false, "SQL Error Code: 2627"},
        {"a failed commit: the reference is checked only when the transaction commits",
         [](PostingOutcomeTest* t, QStringList&) {
             t->insert(1);
             // P has no row 99, but K's reference is deferred, so this insert succeeds and the
             // error comes only at commit. The outcome still reports it as a failure with the code
             // in its text.
             Query(t->conn(), "INSERT INTO K (ID, PID) VALUES (1, 99)").exec();
         },
         false, "SQL Error Code: 3621"},
    };
    Query(conn(),
          "CREATE TABLE K (ID integer PRIMARY KEY, PID integer REFERENCES P (ID) DEFERRABLE INITIALLY "
          "DEFERRED)")
        .exec();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&] {
            return RunPosting(conn(), "失败：", "成功", [&](QStringList& errors) { c.work(this, errors); });
        };
        if (c.throws) {
            EXPECT_THROW(run(), std::runtime_error);
        } else {
            const TPostingOutcome out = run();
            EXPECT_FALSE(out.Done);
            ASSERT_EQ(out.Errors.size(), 1);
            EXPECT_TRUE(out.Errors[0].contains(c.code)) << out.Errors[0].toStdString();
            EXPECT_EQ(out.Message, "失败：" + out.Errors[0]);
        }
        EXPECT_EQ(rows(), 0);
        EXPECT_FALSE(conn().inTransaction());
    }
    EXPECT_TRUE(shown.empty()) << "the runner never shows the outcome itself";
}

// The work catches the duplicate-key error itself. The test accepts either end: done with the
// first row written, or failed with that error in Errors, but never done with nothing written.
TEST_P(PostingOutcomeTest, AFailureTheWorkSwallowedNeverEndsAsSuccessWithNothingWritten) {
    const TPostingOutcome out = RunPosting(conn(), "失败：", "成功", [&](QStringList&) {
        insert(1);
        try {
            insert(1);
        } catch (const db::Error&) {
        }
    });
    EXPECT_FALSE(conn().inTransaction());
    if (out.Done) {
        EXPECT_EQ(rows(), 1) << "reported as done, so the first row is written";
    } else {
        EXPECT_EQ(rows(), 0);
        ASSERT_FALSE(out.Errors.isEmpty());
        EXPECT_TRUE(out.Errors[0].contains("SQL Error Code: 2627")) << out.Errors[0].toStdString();
    }
}

// Inside a transaction the caller holds, the posting is one level of it: what it wrote goes with the
// caller's rollback.
TEST_P(PostingOutcomeTest, InsideTheCallersTransactionThePostingGoesWithItsRollback) {
    // Done is reported while the caller's transaction stays open, so the row is not yet committed
    // and the rollback below removes it.
    conn().beginTransaction();
    const TPostingOutcome out = RunPosting(conn(), "失败：", "成功", [&](QStringList&) { insert(1); });
    EXPECT_TRUE(out.Done);
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    EXPECT_EQ(rows(), 0);
}

TEST_P(PostingOutcomeTest, WorkThatWritesNothingIsDone) {
    const TPostingOutcome out = RunPosting(conn(), "失败：", "成功", [&](QStringList&) {});
    EXPECT_TRUE(out.Done);
    EXPECT_EQ(out.Message, "成功");
    EXPECT_FALSE(conn().inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingOutcomeTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
