// Expense, other expenditure and other income bills without a window: numbering, the data module's
// defaults and totals, and their posting and audit as guarded transactions on both engines.
#include "AssemblyUtils.h"
#include "ExpenseBillPostings.h"
#include "LoginShell.h"
#include "MessageRecorder.h"
#include "StatementFault.h"
#include "StockFixture.h"
#include "TAssembly.h"
#include "TdmlExpense_D.h"

#include <functional>
#include <latch>
#include <thread>

using db::Query;

namespace {

// Sets the company, the user 张三 and the connection on the assembly. The login shell gives
// department 01 / 总店, which a new bill takes as its DeptID and DeptName.
class ExpenseBillTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &conn();
        shell.values = {{"DEPTID", "01"}, {"DEPTNAME", "总店"}};
        SetShellWindow(&shell);
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    // The connection is set before Query, which loads the bills of the given account type into
    // qryClientData.
    std::unique_ptr<TdmlExpense_D> open(const char* accountType) {
        auto dm = std::make_unique<TdmlExpense_D>(QString::fromUtf8(accountType));
        dm->SetConnection(&conn());
        dm->Query();
        return dm;
    }
    // A new bill of the kind with lines of these subjects and amounts, saved; its OrderID.
    qint64 saveBill(TdmlExpense_D& dm, const std::vector<std::pair<const char*, double>>& lines) {
        // Each line is posted inside the appended header, then the header is posted. The check
        // that it is no longer editing shows the header post went through, and OrderID is read
        // from the posted row.
        db::ClientDataSet& h = *dm.qryClientData;
        h.append();
        for (const auto& [subject, amount] : lines) {
            dm.qryClientDetail->append();
            dm.qryClientDetail->setValue("Subject", QString::fromUtf8(subject));
            dm.qryClientDetail->setValue("SettleSum", amount);
            dm.qryClientDetail->post();
        }
        h.post();
        EXPECT_FALSE(h.isEditing());
        return h.value("OrderID").toLongLong();
    }
    // With bank at 0 the second payment slot stays unset, so paid(300) pays everything in cash;
    // every payment goes out as confirmed.
    static TPaymentInfo paid(double cash, double bank = 0) {
        TPaymentInfo p;
        p.PayType1 = QStringLiteral("现金");
        p.PayNumber1 = cash;
        if (bank != 0) {
            p.PayType2 = QStringLiteral("银行");
            p.PayNumber2 = bank;
        }
        p.AccountType = QStringLiteral("应付付款");
        p.Confirmed = true;
        return p;
    }
    // The operator names given here are read back as Accounter and Censor in the guarded-posting
    // test.
    TPostingOutcome post(qint64 id, const TPaymentInfo& p) {
        return PostExpenseBill(conn(), kComp, id, p, QStringLiteral("管理员"), kNow);
    }
    TPostingOutcome audit(qint64 id) {
        return AuditExpenseBill(conn(), kComp, id, QStringLiteral("李四"), kNow);
    }
    QVariant header(qint64 id, const char* column) {
        // The column name is spliced into the SQL text while the bill id is bound; scalar() yields
        // the single value.
        return Query(conn(), QStringLiteral("SELECT %1 FROM AccountOrder WHERE CompID = 1 AND OrderID = :ID")
                                 .arg(QLatin1String(column)))
            .bind("ID", id)
            .scalar();
    }
    // Taken from the server's clock, since the bill numbers expected below carry the server's
    // date.
    QString today() { return conn().serverNow().date().toString("yyyyMMdd"); }

    LoginShell shell;
    MessageRecorder boxes;
};

TEST_P(ExpenseBillTest, ExpenseAndOtherIncomeBillsShareTheFyCounterAndOtherExpenditureCountsApart) {
    auto expense = open("费用支出");
    auto income = open("其它收入");
    auto other = open("其它支出");
    // One FY counter per day runs across 费用支出 and 其它收入: 0001 and 0003 go to expense and 0002 to
    // income. 其它支出 starts its own OE counter at 0001. The number is taken on append and not given
    // back by cancel; otherwise income would have received 0001.
    const std::vector<std::pair<TdmlExpense_D*, QString>> steps = {{expense.get(), "FY-" + today() + "-0001"},
                                                                   {income.get(), "FY-" + today() + "-0002"},
                                                                   {expense.get(), "FY-" + today() + "-0003"},
                                                                   {other.get(), "OE-" + today() + "-0001"}};
    for (const auto& [dm, number] : steps) {
        db::ClientDataSet& h = *dm->qryClientData;
        h.append();
        EXPECT_EQ(h.value("OrderNumber").toString(), number);
        EXPECT_EQ(h.value("AccountType").toString(), dm->Kind().AccountType);
        EXPECT_EQ(h.value("OrderState").toString(), "在制");
        EXPECT_EQ(h.value("IsCensor").toString(), "N");
        EXPECT_EQ(h.value("DeptID").toString(), "01");
        EXPECT_EQ(h.value("DeptName").toString(), "总店");
        EXPECT_DOUBLE_EQ(h.value("PayNumberSum").toDouble(), 0);
        h.cancel();
    }
}

TEST_P(ExpenseBillTest, TheAmountFollowsTheLinesAndTheListShowsOnlyItsKind) {
    auto expense = open("费用支出");
    const qint64 id = saveBill(*expense, {{"房租", 300}, {"水电", 200}});
    // 300 + 200 = 500: the header's SettleSum is the sum of its lines, and each stored line's
    // TotalSum equals its SettleSum.
    EXPECT_DOUBLE_EQ(header(id, "SettleSum").toDouble(), 500);
    EXPECT_EQ(
        Query(conn(), "SELECT COUNT(*) FROM AccountOrderItem WHERE OrderID = :ID AND TotalSum = SettleSum")
            .bind("ID", id)
            .scalar()
            .toInt(),
        2);
    // A deleted line takes its amount with it.
    db::ClientDataSet& h = *expense->qryClientData;
    h.edit();
    expense->qryClientDetail->first();
    expense->qryClientDetail->remove();
    // The header's amount drops to 200 as soon as the 300 line is removed, before the post, and
    // the stored amount follows after it.
    EXPECT_DOUBLE_EQ(h.value("SettleSum").toDouble(), 200);
    h.post();
    EXPECT_DOUBLE_EQ(header(id, "SettleSum").toDouble(), 200);

    // A line needs its subject.
    h.append();
    expense->qryClientDetail->append();
    expense->qryClientDetail->setValue("SettleSum", 10.0);
    EXPECT_THROW(expense->qryClientDetail->post(), db::Abort); // the window names 费用科目
    // Cancelling the line and then the header leaves only the saved bill for the list check below.
    expense->qryClientDetail->cancel();
    h.cancel();

    auto income = open("其它收入");
    saveBill(*income, {{"废品", 50}});
    // "1 = 1" places no condition, yet each module lists one bill, so the account type limits the
    // list whatever the condition.
    expense->Query("1 = 1");
    EXPECT_EQ(expense->qryClientData->recordCount(), 1);
    income->Query("1 = 1");
    EXPECT_EQ(income->qryClientData->recordCount(), 1);
}

// A line's amount is held to the cent however it reaches the line, so the bill's amount as saved
// and as posted is the sum of its stored lines, the payment asked for that sum.
TEST_P(ExpenseBillTest, AmountsAreHeldToTheCentSavedAndPosted) {
    // Each case gives the lines as entered, the values stored and the header total. 100.125 rounds
    // up to 100.13, and 0.1 + 0.2 must total exactly 0.3 rather than the binary sum. Three thirds
    // of 100 store as 33.33 each, so that bill is 99.99, not 100.
    const struct {
        const char* what;
        std::vector<double> lines;
        std::vector<double> stored;
        double total;
    } cases[] = {
        {"a half cent", {100.125}, {100.13}, 100.13},
        {"a sum with a binary rest", {0.1, 0.2}, {0.1, 0.2}, 0.3},
        {"thirds of a hundred", {100.0 / 3, 100.0 / 3, 100.0 / 3}, {33.33, 33.33, 33.33}, 99.99},
    };
    auto expense = open("费用支出");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<const char*, double>> lines;
        for (double amount : c.lines)
            lines.emplace_back("水电", amount);
        const qint64 id = saveBill(*expense, lines);
        Query q(conn(),
                "SELECT SettleSum, TotalSum FROM AccountOrderItem WHERE OrderID = :ID ORDER BY OrderItemID");
        q.bind("ID", id).exec();
        for (double amount : c.stored) {
            ASSERT_TRUE(q.next());
            // EXPECT_EQ rather than a tolerance: the stored value must be the cent value exactly.
            EXPECT_EQ(q.value(0).toDouble(), amount);
            EXPECT_EQ(q.value(1).toDouble(), amount);
        }
        EXPECT_EQ(header(id, "SettleSum").toDouble(), c.total) << "saved";
        // The payment must equal the total, since a payment one cent short is refused. ASSERT
        // stops the case before the posted figures are read.
        ASSERT_TRUE(post(id, paid(c.total)).Done);
        EXPECT_EQ(header(id, "SettleSum").toDouble(), c.total) << "posted";
        EXPECT_EQ(header(id, "PayNumberSum").toDouble(), c.total);
    }
}

TEST_P(ExpenseBillTest, PostingAndAuditAreGuardedAndSayWhy) {
    auto expense = open("费用支出");
    const qint64 id = saveBill(*expense, {{"房租", 300}, {"水电", 200}});
    // Appended and posted with no lines, giving a bill with nothing on it to post.
    expense->qryClientData->append();
    expense->qryClientData->post();
    const qint64 empty = expense->qryClientData->value("OrderID").toLongLong();
    // A bill whose date was emptied after it was written.
    const qint64 undated = saveBill(*expense, {{"房租", 300}});
    // The date is emptied in the table directly, bypassing the data module.
    Query(conn(), "UPDATE AccountOrder SET OrderDate = NULL WHERE OrderID = :ID").bind("ID", undated).exec();
    struct Case {
        const char* name;
        std::function<TPostingOutcome()> act;
        bool done;
        const char* message;
        const char* state;
        const char* censored;
    };
    // The cases run in order on shared bills, so each sees what the earlier ones left: post twice
    // and audit follow the successful post. State and IsCensor are always read from bill id, so
    // the refusals on the empty and undated bills must leave it untouched. 299.99 + 200 is 499.99
    // against a settle sum of 500; 300.1 + 199.9 matches.
    const std::vector<Case> cases = {
        {"post without lines", [&] { return post(empty, paid(0)); }, false, "不能执行空单操作！", "在制",
         "N"},
        {"post without its date", [&] { return post(undated, paid(300)); }, false, "单据日期不允许为空！",
         "在制", "N"},
        {"audit a draft", [&] { return audit(id); }, false, "该单据不是\"入帐\"状态，不允许审核操作！",
         "在制", "N"},
        {"pay a cent short", [&] { return post(id, paid(299.99, 200)); }, false,
         "【结算合计】必须与【实付合计】相等！", "在制", "N"},
        {"post", [&] { return post(id, paid(300.1, 199.9)); }, true, "该单据入帐成功！", "入帐", "N"},
        {"post twice", [&] { return post(id, paid(500)); }, false, "该单据不是\"在制\"状态，不允许入帐操作！",
         "入帐", "N"},
        {"audit", [&] { return audit(id); }, true, "该单据审核成功！", "入帐", "Y"},
        {"audit twice", [&] { return audit(id); }, false, "已经审核，不允许重复审核！", "入帐", "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPostingOutcome r = c.act();
        EXPECT_EQ(r.Done, c.done);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(header(id, "OrderState").toString(), QString::fromUtf8(c.state));
        EXPECT_EQ(header(id, "IsCensor").toString(), QString::fromUtf8(c.censored));
    }
    Query q(conn(), "SELECT PayType1, PayNumber1, PayType2, PayNumber2, PayType3, PayNumber3, PayNumberSum, "
                    "Accounter, Censor FROM AccountOrder WHERE OrderID = :ID");
    q.bind("ID", id).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "现金");
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 300.1);
    EXPECT_EQ(q.value(2).toString(), "银行");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 199.9);
    // The third slot was never given, so its type is stored empty.
    EXPECT_EQ(q.value(4).toString(), "");
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 500);
    EXPECT_EQ(q.value(7).toString(), "管理员");
    EXPECT_EQ(q.value(8).toString(), "李四");
}

TEST_P(ExpenseBillTest, AFaultAtAnyStatementOfPostingOrAuditLeavesEveryTableAsItWas) {
    auto expense = open("其它支出");
    const qint64 id = saveBill(*expense, {{"罚款", 80}});
    // Posting runs first so that auditing works on the posted bill. Each phase takes its own
    // snapshot of every table through the admin connection.
    for (const bool auditing : {false, true}) {
        SCOPED_TRACE(auditing ? "audit" : "post");
        const testsupport::DatabaseSnapshot before(tdb->admin());
        TPostingOutcome r;
        // Each faulted run must report failure and leave the snapshot unchanged. After the loop
        // the outcome in r must be a success, and at least two statements must have been reached.
        const int statements = testsupport::ForEachStatementFault(
            conn(), [&] { r = auditing ? audit(id) : post(id, paid(80)); },
            [&](int index) {
                SCOPED_TRACE(index);
                EXPECT_FALSE(r.Done);
                const QStringList diff = testsupport::DatabaseSnapshot(tdb->admin()).differences(before);
                EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
            });
        EXPECT_TRUE(r.Done) << r.Message.toStdString();
        EXPECT_GE(statements, 2);
    }
    // Both phases ended in success, so the bill ends audited.
    EXPECT_EQ(header(id, "IsCensor").toString(), "Y");
}

INSTANTIATE_TEST_SUITE_P(Engines, ExpenseBillTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Two desktops paying one bill at the same moment: one payment is booked.
class ExpenseBillRaceTest : public ExpenseBillTest {};

TEST_P(ExpenseBillRaceTest, TwoDesktopsPayingOneBillCannotBothSucceed) {
    auto expense = open("费用支出");
    const qint64 id = saveBill(*expense, {{"房租", 300}});
    // Two further connections to the same database act as two desktops. The latch holds each
    // thread until both have arrived, so the two posts start together.
    auto a = tdb->openAnother();
    auto b = tdb->openAnother();
    std::latch start(2);
    TPostingOutcome ra, rb;
    std::thread ta([&] {
        start.arrive_and_wait();
        ra = PostExpenseBill(*a, kComp, id, paid(300), "甲", kNow);
    });
    std::thread tb([&] {
        start.arrive_and_wait();
        rb = PostExpenseBill(*b, kComp, id, paid(100, 200), "乙", kNow);
    });
    ta.join();
    tb.join();
    // The two Done flags must differ: exactly one post succeeded. The stored Accounter and first
    // payment must be the winner's: 300 cash from 甲, or the 100 of 乙's split.
    EXPECT_NE(ra.Done, rb.Done) << ra.Message.toStdString() << " / " << rb.Message.toStdString();
    EXPECT_EQ(header(id, "Accounter").toString(), ra.Done ? "甲" : "乙");
    EXPECT_DOUBLE_EQ(header(id, "PayNumber1").toDouble(), ra.Done ? 300 : 100);
}

// The race runs only on PostgreSQL. The macro below keeps gtest from reporting the suite when that
// engine list is empty.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ExpenseBillRaceTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ExpenseBillRaceTest);

} // namespace
