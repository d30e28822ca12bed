// Every posting of settle bills is one transaction: a fault at any of its statements leaves every
// table and counter as it was and reports the operation's failure text; refusals write nothing;
// two desktops paying one bill cannot both succeed.
#include "StatementFault.h"
#include "WorkshopFixture.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {

// One posting to break. Each case gets a fresh bill from prepare, so no case depends on what an
// earlier case left behind.
struct FaultCase {
    const char* name;
    // Brings a fresh bill to where the posting starts; returns the bill.
    std::function<qint64(WorkshopFixture&)> prepare;
    // Runs the posting under test on the prepared bill; it must be repeatable, because the fault
    // helper receives it as a closure.
    std::function<TPostingOutcome(WorkshopFixture&, qint64)> post;
    // The prefix the outcome's message must start with when a statement of this posting fails.
    QString failureText;
};

} // namespace

// Adds to the shared fixture the few bill shapes and start states the fault cases need.
class SettleBillFaults : public WorkshopFixture {
public:
    // A cash bill of 100 + 2 × 50 + 15 = 215, which is why every cash payment of it in this file
    // is Cash(215).
    qint64 fullBill() {
        return makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                         {TestLine::Goods, QStringLiteral("G1"), 2, 50, 1, 20, 5},
                         {TestLine::Other, QStringLiteral("停车费"), 1, 15, 1, 0, 0}});
    }
    // An on-account bill ("挂帐结算") of 100 + 50 = 150. Only this kind of bill takes a pre-payment;
    // the refusal test shows a cash bill refusing one.
    qint64 creditBill() {
        return makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                         {TestLine::Goods, QStringLiteral("G1"), 1, 50, 1, 20, 5}},
                        QStringLiteral("挂帐结算"));
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. The bill is returned either way, so a failed payment shows up later as well.
    qint64 paid(qint64 bill) {
        EXPECT_TRUE(PaySettleBill(conn(), user, bill, Cash(215), false, kJan5).Done);
        return bill;
    }
    // Pre-pays 60, refunds while keeping both the pre-payment and the goods (false, false), then
    // pays on account. The bill ends in "入帐" carrying both kinds of payment, which the refund case
    // then has to reverse together.
    qint64 prePaidAndOnAccount(qint64 bill) {
        TPaymentInfo pre = Cash(60);
        EXPECT_TRUE(PaySettleBill(conn(), user, bill, pre, true, kJan5).Done);
        EXPECT_TRUE(RefundSettleBill(conn(), user, bill, false, false, kJan5).Done);
        EXPECT_TRUE(PaySettleBill(conn(), user, bill, OnAccount(), false, kJan5).Done);
        return bill;
    }
};

TEST_P(SettleBillFaults, AFaultAtAnyStatementLeavesEverythingAsItWas) {
    // The casts down to SettleBillFaults& are valid because the loop always passes *this, the
    // running SettleBillFaults fixture.
    const std::vector<FaultCase> cases{
        {"payment", [](WorkshopFixture& f) { return static_cast<SettleBillFaults&>(f).fullBill(); },
         [](WorkshopFixture& f, qint64 b) {
             return PaySettleBill(f.conn(), f.user, b, Cash(215), false, kJan5);
         },
         QStringLiteral("付款失败,原因：")},
        {"pre-payment", [](WorkshopFixture& f) { return static_cast<SettleBillFaults&>(f).creditBill(); },
         [](WorkshopFixture& f, qint64 b) {
             return PaySettleBill(f.conn(), f.user, b, Cash(60), true, kJan5);
         },
         QStringLiteral("预收款失败,原因：")},
        {"refund with goods",
         [](WorkshopFixture& f) {
             auto& s = static_cast<SettleBillFaults&>(f);
             return s.paid(s.fullBill());
         },
         [](WorkshopFixture& f, qint64 b) {
             return RefundSettleBill(f.conn(), f.user, b, true, true, kJan5);
         },
         QStringLiteral("该装饰结算单退款失败,原因：")},
        {"refund of pre-payment and payment on account",
         [](WorkshopFixture& f) {
             auto& s = static_cast<SettleBillFaults&>(f);
             return s.prePaidAndOnAccount(s.creditBill());
         },
         [](WorkshopFixture& f, qint64 b) {
             return RefundSettleBill(f.conn(), f.user, b, true, true, kJan5);
         },
         QStringLiteral("该装饰结算单退款失败,原因：")},
        {"write-off",
         [](WorkshopFixture& f) {
             auto& s = static_cast<SettleBillFaults&>(f);
             return s.paid(s.fullBill());
         },
         [](WorkshopFixture& f, qint64 b) { return WriteOffSettleBill(f.conn(), f.user, b, kFeb2); },
         QStringLiteral("该装饰结算单冲销失败,原因：")},
        {"audit",
         [](WorkshopFixture& f) {
             auto& s = static_cast<SettleBillFaults&>(f);
             return s.paid(s.fullBill());
         },
         [](WorkshopFixture& f, qint64 b) {
             return AuditSettleBill(f.conn(), f.user, b, TAuditWindow::WalkInEditor, kJan5);
         },
         QStringLiteral("审核失败,原因：")},
        {"reverse audit",
         [](WorkshopFixture& f) {
             auto& s = static_cast<SettleBillFaults&>(f);
             const qint64 b = s.paid(s.fullBill());
             EXPECT_TRUE(AuditSettleBill(f.conn(), f.user, b, TAuditWindow::WalkInEditor, kJan5).Done);
             return b;
         },
         [](WorkshopFixture& f, qint64 b) { return ReverseAuditSettleBill(f.conn(), f.user, b); },
         QStringLiteral("反审失败,原因：")},
        {"suspension", [](WorkshopFixture& f) { return static_cast<SettleBillFaults&>(f).fullBill(); },
         [](WorkshopFixture& f, qint64 b) { return SuspendSettleBill(f.conn(), f.user, b); },
         QStringLiteral("挂起失败,原因：")},
    };
    // Cases share one database, but each works on its own newly made bill.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 bill = c.prepare(*this);
        // The posting goes in as a closure, not as its result, so the helper decides when and how
        // often it runs. The closure captures c and bill by reference and is used only during this
        // call.
        expectEachFaultChangesNothing([&] { return c.post(*this, bill); }, c.failureText);
        // After every injected fault, the same bill must still satisfy the fixture's cross-table
        // invariants.
        expectAllInvariants(bill);
    }
}

// One fixed fault, checked for the exact message and the untouched state, complementing the sweep
// over every statement above.
TEST_P(SettleBillFaults, FailuresInsideThePostingCarryTheOperationsText) {
    const qint64 bill = fullBill();
    // The statement after the bill was read and the voucher counter drawn.
    TPostingOutcome out;
    {
        // The fault lives only inside this block, so the state query at the end runs without it.
        testsupport::StatementFault fault(conn(), 3);
        out = PaySettleBill(conn(), user, bill, Cash(215), false, kJan5);
    }
    EXPECT_FALSE(out.Done);
    // The message is the operation's prefix followed directly by the fault's own text, with
    // nothing in between.
    EXPECT_EQ(QStringLiteral("付款失败,原因：") + QString::fromLatin1(testsupport::StatementFault::kText),
              out.Message);
    // Nothing committed, so the bill stays in "在制".
    EXPECT_EQ(QStringLiteral("在制"), billState(bill));
}

// Refusals stop before anything is written, with the operation's own text.
TEST_P(SettleBillFaults, RefusalsWriteNothing) {
    // One bill in each start state a refusal needs: open, paid, audited and written off.
    const qint64 open = fullBill();
    const qint64 settled = paid(fullBill());
    const qint64 audited = paid(fullBill());
    ASSERT_TRUE(AuditSettleBill(conn(), user, audited, TAuditWindow::WalkInEditor, kJan5).Done);
    const qint64 cancelled = paid(fullBill());
    const TPostingOutcome off = WriteOffSettleBill(conn(), user, cancelled, kFeb2);
    ASSERT_TRUE(off.Done);
    // A write-off creates a new bill whose OldBillID points to the cancelled one; that red bill is
    // looked up here.
    const qint64 red =
        scalar(QStringLiteral("SELECT BillID FROM SettleBill WHERE CompID = :C AND OldBillID = :B"),
               {{QStringLiteral("B"), cancelled}})
            .toLongLong();
    // The clerk differs from user only in having the three rights switched off.
    TSettleBillUser clerk = user; // no switches, not a manager
    clerk.CanCheckOut = clerk.CanRPayMent = clerk.CanRCheckOut = false;
    // The manager has the same switches off as the clerk. The checks at the end show that
    // IsManager alone grants the rights.
    TSettleBillUser manager = clerk;
    manager.IsManager = true;

    // A bill whose date was emptied after it was written.
    const auto undated = [this](const char* column) {
        const qint64 id = fullBill();
        run(QStringLiteral("UPDATE SettleBill SET %1 = NULL WHERE CompID = :C AND BillID = :B")
                .arg(QLatin1String(column)),
            {{QStringLiteral("B"), id}});
        return id;
    };
    const qint64 noBillDate = undated("BillDate");
    const qint64 noPaidDate = undated("PaidDate");

    struct Refusal {
        const char* name;
        std::function<TPostingOutcome()> run;
        QString text;
    };
    // All entries run in one loop against the same bills; that works only because a refusal writes
    // nothing.
    const std::vector<Refusal> refusals{
        {"pay a bill without its sale date",
         [&] { return PaySettleBill(conn(), user, noBillDate, Cash(215), false, kJan5); },
         QStringLiteral("销售日期不允许为空！")},
        {"pay a paid bill", [&] { return PaySettleBill(conn(), user, settled, Cash(215), false, kJan5); },
         QStringLiteral("结算单不是【在制】或【挂起】状态，无法进行\"收款\"操作！")},
        {"pre-pay a cash bill", [&] { return PaySettleBill(conn(), user, open, Cash(10), true, kJan5); },
         QStringLiteral("只有【挂帐结算】的结算单，才能进行\"预收款\"操作!")},
        {"pay short", [&] { return PaySettleBill(conn(), user, open, Cash(214.99), false, kJan5); },
         QStringLiteral("【付款合计】必须与【实收合计】相等！")},
        {"refund an open bill", [&] { return RefundSettleBill(conn(), user, open, true, true, kJan5); },
         QStringLiteral("单据没有收款，不允许退款！")},
        {"refund without the right",
         [&] { return RefundSettleBill(conn(), clerk, settled, true, true, kJan5); },
         QStringLiteral("没有退款的权限")},
        {"write off without the right", [&] { return WriteOffSettleBill(conn(), clerk, settled, kFeb2); },
         QStringLiteral("没有退款的权限")},
        {"refund an audited bill", [&] { return RefundSettleBill(conn(), user, audited, true, true, kJan5); },
         QStringLiteral("已经审核，不允许退款，若需要退款，请首先反审,再进行退款！")},
        {"write off an audited bill", [&] { return WriteOffSettleBill(conn(), user, audited, kFeb2); },
         QStringLiteral("已经审核，不允许退款，若需要退款，请首先反审,再进行退款！")},
        {"refund a written-off bill",
         [&] { return RefundSettleBill(conn(), user, cancelled, true, true, kJan5); },
         QStringLiteral("已经冲销，不允许退款！")},
        {"write off a red bill", [&] { return WriteOffSettleBill(conn(), user, red, kFeb2); },
         QStringLiteral("已经冲销，不允许退款！")},
        {"audit an open bill", [&] { return AuditSettleBill(conn(), user, open); },
         QStringLiteral("该结算单还未收款，不允许进行\"审核\"操作！")},
        {"audit an open bill, card window",
         [&] { return AuditSettleBill(conn(), user, open, TAuditWindow::CardWindow); },
         QStringLiteral("该结算单还未收款，不能进行\"审核\"操作！")},
        {"audit twice", [&] { return AuditSettleBill(conn(), user, audited); },
         QStringLiteral("已经审核，不允许重复审核！")},
        {"audit twice, card window",
         [&] { return AuditSettleBill(conn(), user, audited, TAuditWindow::CardWindow); },
         QStringLiteral("该结算单已经审核，不允许重复审核！")},
        {"audit without the right", [&] { return AuditSettleBill(conn(), clerk, settled); },
         QStringLiteral("没有审核的权限")},
        {"reverse audit without the right", [&] { return ReverseAuditSettleBill(conn(), clerk, audited); },
         QStringLiteral("没有反审的权限")},
        {"reverse audit of an unaudited bill", [&] { return ReverseAuditSettleBill(conn(), user, settled); },
         QStringLiteral("单据未审核，不允许反审！")},
        {"suspend a paid bill", [&] { return SuspendSettleBill(conn(), user, settled); },
         QStringLiteral("不是在制状态，不允许挂起！")},
        {"resume an open bill", [&] { return ResumeSettleBill(conn(), user, open); },
         QStringLiteral("不是挂起状态，不允许取消挂起！")},
        {"pay a bill that does not exist",
         [&] { return PaySettleBill(conn(), user, 999, Cash(1), false, kJan5); },
         QStringLiteral("结算单不存在，或已经被其他用户删除，请刷新数据后重试！")},
    };
    // Each refusal is checked for both flags, the exact text, and a whole-database snapshot that
    // must compare equal before and after.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const testsupport::DatabaseSnapshot before(admin());
        const TPostingOutcome out = r.run();
        EXPECT_TRUE(out.Refused);
        EXPECT_FALSE(out.Done);
        EXPECT_EQ(r.text, out.Message);
        EXPECT_TRUE(before == testsupport::DatabaseSnapshot(admin()));
    }
    // A bill written without a paid date (as a hand-over or an older desktop writes it) is paid on
    // the day of its payment.
    ASSERT_TRUE(PaySettleBill(conn(), user, noPaidDate, Cash(215), false, kJan5).Done);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PaidDate FROM SettleBill WHERE CompID = :C AND BillID = :B"),
                     {{QStringLiteral("B"), noPaidDate}})
                  .toDateTime()
                  .date(),
              kJan5.date());
    // A manager holds every switch.
    EXPECT_TRUE(AuditSettleBill(conn(), manager, settled).Done);
    EXPECT_TRUE(ReverseAuditSettleBill(conn(), manager, settled).Done);
    EXPECT_TRUE(RefundSettleBill(conn(), manager, settled, true, true, kJan5).Done);
}

// Two desktops pay the same bill at once: one takes the money, the other is refused by the guard of
// the posting's last statement and writes nothing.
TEST_P(SettleBillFaults, TwoDesktopsPayingOneBillCannotBothSucceed) {
    const qint64 bill = fullBill();
    // Thread b fulfils this promise once its first statement has run; thread a waits on the shared
    // future.
    std::promise<void> secondHasReadTheBill;
    std::shared_future<void> read = secondHasReadTheBill.get_future().share();
    // The hook fires on every statement, and a second set_value on the promise would throw, so
    // this flag lets only the first call through.
    std::atomic<bool> signalled{false};
    TPostingOutcome first, second;
    const db::ConnectionParams params = database->params();
    const TSettleBillUser poster = user;

    // Each desktop opens its own connection, so the two postings run as separate sessions.
    std::thread a([&] {
        db::Connection c;
        c.open(params);
        // The first desktop waits just before its guarded state change until the second has read
        // the bill in "在制" and started its own posting.
        c.setStatementHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("UPDATE SettleBill"))) {
                read.wait_for(std::chrono::seconds(10));
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        });
        first = PaySettleBill(c, poster, bill, Cash(215), false, kJan5);
        // The hook captures locals of this thread, so it is cleared before they go out of scope.
        c.setStatementHook({});
    });
    std::thread b([&] {
        db::Connection c;
        c.open(params);
        // Its first statement reads the bill, while the first desktop's posting is under way.
        c.setStatementHook([&](const QString&) {
            if (!signalled.exchange(true))
                secondHasReadTheBill.set_value();
        });
        second = PaySettleBill(c, poster, bill, Cash(215), false, kJan5);
        c.setStatementHook({});
    });
    // first and second are read only after both threads are joined.
    a.join();
    b.join();

    // Exactly one payment may succeed. Both messages are printed so a failure shows what each
    // desktop got.
    EXPECT_NE(first.Done, second.Done)
        << first.Message.toStdString() << " / " << second.Message.toStdString();
    const TPostingOutcome& loser = first.Done ? second : first;
    EXPECT_TRUE(
        loser.Message.contains(QStringLiteral("结算单不是【在制】或【挂起】状态，无法进行\"收款\"操作！")))
        << loser.Message.toStdString();
    // One voucher and one stock issue, and G1 is down by the bill's 2 only once, leaving 8.
    EXPECT_EQ(1, count(QStringLiteral("AccountOrder")));
    EXPECT_EQ(1, count(QStringLiteral("StockOrder"), QStringLiteral("StockOrderType = '装饰结算'")));
    EXPECT_DOUBLE_EQ(8, stockOnHand(QStringLiteral("G1")));
    EXPECT_EQ(QStringLiteral("收讫"), billState(bill));
    expectAllInvariants(bill);
}

INSTANTIATE_TEST_SUITE_P(Engines, SettleBillFaults, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
