#include "PostingOutcome.h"

#include "Connection.h"
#include "Query.h"
#include "TestDatabase.h"

using db::Engine;
using db::Query;

namespace {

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
    insert(7);
    QString failure = "失败：";
    const TPostingOutcome out = RunPosting(conn(), failure, [&] {
        insert(8);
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

INSTANTIATE_TEST_SUITE_P(Engines, PostingOutcomeTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
