// Taking the money for a card and paying it back: vouchers, points and the card's state in one
// transaction; a fault at any statement leaves every table and counter as it was.
#include "CustCareFixture.h"
#include "CustCareValues.h"
#include "StatementFault.h"
#include "VipCardPayments.h"

#include <atomic>
#include <thread>

namespace {

// Fixed clock for every posting in this file; the date part of the voucher numbers and the
// activation date asserted below follow from it.
const QDateTime kNow(QDate(2024, 3, 2), QTime(10, 0));

// Builds a confirmed payment with up to two pay types. The second slot is empty by default. The
// account type defaults to 应收收款, and only OnlyAnAdvanceLeavesTheVoucherLineOpen replaces it.
TPaymentInfo pay(const QString& t1, double n1, const QString& t2 = {}, double n2 = 0) {
    TPaymentInfo p;
    p.PayType1 = t1;
    p.PayNumber1 = n1;
    p.PayType2 = t2;
    p.PayNumber2 = n2;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}

class CardPaymentTest : public CustCareFixture {
protected:
    // Grants points on payment at rate 1, so the 900 received in the tests comes back as 900
    // points in TotalIntegral, RemainIntegral and the IntegralOrder row.
    TCardPaymentSettings points() const {
        TCardPaymentSettings s;
        s.GrantPointsOnPayment = true;
        s.GrantPointsRate = 1;
        return s;
    }
    // Card 1: an item card of a type that earns points, 1000 credited for 900 received, two items.
    void issue(const QVariantMap& values = {}) {
        insertCard(1, "C1", values);
        // Marks the card's type T1 with SCIntegral 'Y', so the card type earns points when these
        // settings ask for them.
        run("UPDATE Card SET SCIntegral = 'Y' WHERE CompID = 1 AND CardID = 'T1'");
        // A counted item with no end date, so it plays no part in the card's end date.
        insertCardItem(11, 1, "S1", "次数", 5, QDate(2024, 3, 1), {});
        // The timed item with an end date; the payment copies that end onto the card (see the
        // EndDate assertion).
        insertCardItem(12, 1, "S2", "时间", 0, QDate(2024, 3, 1), QDate(2024, 6, 1));
    }
    // Sums PayNumberSum over the company's vouchers that match the SQL fragment, which is spliced
    // in as it stands. COALESCE gives 0 when no voucher matches, so a payment and its refund
    // compare against 0.
    double voucherSum(const QString& where = QStringLiteral("1=1")) {
        return scalar(QStringLiteral(
                          "SELECT COALESCE(SUM(o.PayNumberSum), 0) FROM AccountOrder o WHERE o.CompID ="
                          " 1 AND %1")
                          .arg(where))
            .toDouble();
    }
};

// 500 in cash plus 400 by card makes 900, equal to the 900 received, so the payment is accepted.
TEST_P(CardPaymentTest, ACashPaymentWritesItsVoucherPointsAndTheCardsState) {
    issue();
    const TPostingOutcome out =
        PostCardPayment(conn(), user(), points(), 1, pay("现金", 500, "刷卡", 400), kNow);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(out.Message, "付款已完成！");
    ASSERT_EQ(count("AccountOrder"), 1);
    // The first voucher of the day takes sequence 0001 in the FK series.
    EXPECT_EQ(scalar("SELECT OrderNumber FROM AccountOrder").toString(), "FK-20240302-0001");
    EXPECT_EQ(voucherSum(), 900);
    // The memo lists all three pay slots, including the empty third one as ":0.00元".
    EXPECT_EQ(count("AccountOrder",
                    "VipCardID = 1 AND DeptID = '01' AND OrderState = '入帐' AND PayType1 = '现金'"
                    " AND PayNumber2 = 400 AND Summary = '向【粤A12345】的【C1】等单据收款900.00元'"
                    " AND Memo = '现金:500.00元;刷卡:400.00元;:0.00元' AND Accounter = '张三'"),
              1);
    EXPECT_EQ(count("AccountOrderItem",
                    "BillID = 1 AND BillType = '发卡结算' AND TotalSum = 900 AND HaveSum = 900"
                    " AND SettleSum = 900 AND IsCompleted = 'Y' AND Memo = '应收收款'"),
              1);
    // After payment the amount moves from RemainBlanceSum (900 to 0) into BalanceSum (0 to 900),
    // and the card is activated.
    EXPECT_EQ(cardValue(1, "CardState").toString(), "收讫");
    EXPECT_EQ(cardValue(1, "BalanceSum").toDouble(), 900);
    EXPECT_EQ(cardValue(1, "RemainBlanceSum").toDouble(), 0);
    EXPECT_EQ(cardValue(1, "IsComplete").toString(), "Y");
    EXPECT_EQ(cardValue(1, "Activation").toString(), "Y");
    EXPECT_EQ(DateOf(cardValue(1, "ActivationDate")), QDate(2024, 3, 2));
    EXPECT_EQ(DateOf(cardValue(1, "EndDate")), QDate(2024, 6, 1)) << "the latest end of its timed items";
    EXPECT_EQ(cardValue(1, "TotalIntegral").toDouble(), 900);
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 900);
    EXPECT_EQ(count("IntegralOrder", "IntegralSum = 900 AND OrderType = '充值赠送' AND CodeID = 1 AND Memo ="
                                     " '充值900.00元送900.00积分' AND PersonID = 'P1'"),
              1);
    EXPECT_EQ(scalar("SELECT MemberSign FROM Client WHERE CompID = 1 AND ClientID = 10").toString(), "Y");

    // A second payment is refused because the card has left the 在制 state.
    EXPECT_EQ(PostCardPayment(conn(), user(), points(), 1, pay("现金", 900), kNow).Message,
              "结算单不是【在制】状态，无法进行\"收款\"操作！");
}

// The voucher line of a card paid in advance stays open (IsCompleted 'N'); paid any other way it is
// settled. The account type is its memo either way.
TEST_P(CardPaymentTest, OnlyAnAdvanceLeavesTheVoucherLineOpen) {
    const struct {
        const char* accountType;
        const char* completed;
    } cases[] = {{"预收款", "N"}, {"应收收款", "Y"}, {"应付付款", "Y"}};
    // Each case issues a new card (1, 2, 3), so every payment finds a card in its first state.
    qint64 card = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accountType);
        ++card;
        insertCard(card, QStringLiteral("C%1").arg(card));
        TPaymentInfo p = pay("现金", 900);
        p.AccountType = QString::fromUtf8(c.accountType);
        const TPostingOutcome out = PostCardPayment(conn(), user(), TCardPaymentSettings{}, card, p, kNow);
        ASSERT_TRUE(out.Done) << out.Message.toStdString();
        // Joins IsCompleted and Memo with '|' so that one comparison checks both, e.g. "N|预收款" for
        // an advance.
        EXPECT_EQ(
            scalar("SELECT IsCompleted || '|' || Memo FROM AccountOrderItem WHERE CompID = 1 AND BillID ="
                   " :Card AND BillType = '发卡结算'",
                   {{"Card", card}})
                .toString(),
            QString::fromUtf8(c.completed) + QLatin1Char('|') + p.AccountType);
    }
}

TEST_P(CardPaymentTest, WhatIsPaidMustBeTheAmountReceivedAndNoPointsWithoutTheSetting) {
    issue();
    // A 0.01 shortfall (899.99 against 900) is refused and writes no voucher.
    EXPECT_EQ(PostCardPayment(conn(), user(), points(), 1, pay("现金", 899.99), kNow).Message,
              "【付款合计】必须与【实收合计】相等！");
    EXPECT_EQ(count("AccountOrder"), 0);
    // Default settings grant no points, and ActivateNewCards is switched off as well.
    TCardPaymentSettings none;
    none.ActivateNewCards = false;
    // 899.999 is accepted, so the equality check lets a 0.001 difference through while it refuses
    // 0.01.
    ASSERT_TRUE(PostCardPayment(conn(), user(), none, 1, pay("现金", 899.999), kNow).Done);
    EXPECT_EQ(count("IntegralOrder"), 0);
    EXPECT_EQ(cardValue(1, "Activation").toString(), "N") << "the company opens its cards by hand";
    EXPECT_TRUE(cardValue(1, "EndDate").isNull());
}

TEST_P(CardPaymentTest, OnAccountTheCardIsBookedWithoutVoucher) {
    // Style 挂帐结算 books the card on account. An empty payment is accepted, and even with the points
    // settings no voucher or points are written.
    issue({{"Style", "挂帐结算"}});
    const TPostingOutcome out = PostCardPayment(conn(), user(), points(), 1, TPaymentInfo{}, kNow);
    ASSERT_TRUE(out.Done);
    EXPECT_EQ(out.Message, "该会员卡挂帐结算完成！");
    EXPECT_EQ(count("AccountOrder"), 0);
    EXPECT_EQ(count("IntegralOrder"), 0);
    // The card goes to 入帐, not 收讫, and the amount stays in RemainBlanceSum while BalanceSum
    // remains 0.
    EXPECT_EQ(cardValue(1, "CardState").toString(), "入帐");
    EXPECT_EQ(cardValue(1, "RemainBlanceSum").toDouble(), 900);
    EXPECT_EQ(cardValue(1, "BalanceSum").toDouble(), 0);
    EXPECT_EQ(cardValue(1, "Activation").toString(), "N");
}

TEST_P(CardPaymentTest, ARefundTakesBackExactlyWhatThePaymentsGave) {
    issue();
    ASSERT_TRUE(PostCardPayment(conn(), user(), points(), 1, pay("现金", 500, "刷卡", 400), kNow).Done);
    // A user without the refund right is refused before anything is written.
    EXPECT_EQ(PostCardRefund(conn(), user(false), 1, false, kNow).Message, "没有退款的权限");
    const TPostingOutcome out = PostCardRefund(conn(), user(), 1, false, kNow);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(out.Message, "该会员发卡，退款完成");
    ASSERT_EQ(count("AccountOrder"), 2);
    EXPECT_EQ(voucherSum(), 0);
    // The refund voucher carries each pay type's amount negated (-500, -400) and VipCardID 0.
    EXPECT_EQ(count("AccountOrder", "VipCardID = 0 AND PayNumber1 = -500 AND PayNumber2 = -400 AND Summary ="
                                    " '向【粤A12345】的【C1】单据退款-900.00元'"),
              1);
    EXPECT_EQ(count("AccountOrderItem", "TotalSum = -900 AND SettleSum = -900 AND Memo = '发卡退款'"), 1);
    // The refund draws the next number of the same daily FK series, 0002 after the payment's 0001.
    EXPECT_EQ(count("AccountOrder", "OrderNumber = 'FK-20240302-0002'"), 1)
        << "payments and refunds of a day share one series";
    // The 900 points granted are taken back, leaving both counters at 0.
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 0);
    EXPECT_EQ(cardValue(1, "TotalIntegral").toDouble(), 0);
    EXPECT_EQ(count("IntegralOrder", "IntegralSum = -900 AND Memo = '充值-900.00元送-900.00积分'"), 1);
    // Every payment field is reversed, so the card returns to 在制 and can be paid again below.
    EXPECT_EQ(cardValue(1, "CardState").toString(), "在制");
    EXPECT_EQ(cardValue(1, "Activation").toString(), "N");
    EXPECT_TRUE(cardValue(1, "ActivationDate").isNull());
    EXPECT_EQ(cardValue(1, "IsComplete").toString(), "N");
    EXPECT_EQ(cardValue(1, "BalanceSum").toDouble(), 0);
    EXPECT_EQ(cardValue(1, "RemainBlanceSum").toDouble(), 900);

    // Paid again another way: the second refund pays back only that; the first group nets to zero.
    ASSERT_TRUE(PostCardPayment(conn(), user(), points(), 1, pay("微信", 900), kNow).Done);
    ASSERT_TRUE(PostCardRefund(conn(), user(), 1, false, kNow).Done);
    EXPECT_EQ(count("AccountOrder"), 4);
    EXPECT_EQ(count("AccountOrder", "PayType1 = '微信' AND PayNumber1 = -900"), 1);
    EXPECT_EQ(voucherSum(), 0);
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 0);
}

TEST_P(CardPaymentTest, ACardUsedBySettleBillsIsRefundedOnlyWhenConfirmed) {
    issue();
    ASSERT_TRUE(PostCardPayment(conn(), user(), points(), 1, pay("现金", 900), kNow).Done);
    // A settle bill now references card 1, which makes the card count as used.
    run("INSERT INTO SettleBill (CompID, BillID, VipCardID, BillStyle) VALUES (1, 5, 1, '项目卡结算')");
    EXPECT_TRUE(CardHasSettleBills(conn(), kComp, 1));
    // Without confirmation (fourth argument false) the refund is refused and nothing changes: one
    // voucher, state 收讫.
    const TPostingOutcome refusedOut = PostCardRefund(conn(), user(), 1, false, kNow);
    EXPECT_FALSE(refusedOut.Done);
    EXPECT_EQ(count("AccountOrder"), 1);
    EXPECT_EQ(cardValue(1, "CardState").toString(), "收讫");
    // The same refund with confirmation set goes through.
    EXPECT_TRUE(PostCardRefund(conn(), user(), 1, true, kNow).Done);
}

TEST_P(CardPaymentTest, PointsAlreadySpentKeepTheRefundBack) {
    issue();
    ASSERT_TRUE(PostCardPayment(conn(), user(), points(), 1, pay("现金", 900), kNow).Done);
    // Leaves only 100 of the 900 granted points, so the refund cannot take all of them back.
    run("UPDATE VipCard SET RemainIntegral = 100 WHERE CompID = 1 AND CardID = 1");
    const TPostingOutcome out = PostCardRefund(conn(), user(), 1, false, kNow);
    EXPECT_FALSE(out.Done);
    EXPECT_EQ(out.Message, "该会员发卡退款失败,原因：会员卡剩余积分不足，不允许扣减！");
    EXPECT_EQ(count("AccountOrder"), 1);
    EXPECT_EQ(cardValue(1, "CardState").toString(), "收讫");
}

TEST_P(CardPaymentTest, AFaultAtAnyStatementLeavesEverythingAsItWas) {
    issue();
    // Snapshot of the whole database through the admin connection, before any payment.
    const testsupport::DatabaseSnapshot before(admin());
    // Runs the payment with a fault at each statement in turn and compares the database to the
    // snapshot after each failed run. The count returned must exceed 5.
    const int statements = testsupport::ForEachStatementFault(
        conn(), [&] { PostCardPayment(conn(), user(), points(), 1, pay("现金", 500, "刷卡", 400), kNow); },
        [&](int at) {
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << "statement " << at << ": " << diff.join("; ").toStdString();
        });
    EXPECT_GT(statements, 5);
    // The card is 收讫 after the loop, so the payment has been posted by its end.
    EXPECT_EQ(cardValue(1, "CardState").toString(), "收讫");

    // The paid state becomes the baseline that each faulted refund must leave untouched.
    const testsupport::DatabaseSnapshot paid(admin());
    testsupport::ForEachStatementFault(
        conn(), [&] { PostCardRefund(conn(), user(), 1, false, kNow); },
        [&](int at) {
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(paid);
            EXPECT_TRUE(diff.isEmpty()) << "statement " << at << ": " << diff.join("; ").toStdString();
        });
    // After the loop the refund has been posted: the card is back in 在制 and the vouchers net to 0.
    EXPECT_EQ(cardValue(1, "CardState").toString(), "在制");
    EXPECT_EQ(voucherSum(), 0);
}

// Every test above runs once per engine from testsupport::engines().
INSTANTIATE_TEST_SUITE_P(Engines, CardPaymentTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

class CardPaymentRaceTest : public CardPaymentTest {};

TEST_P(CardPaymentRaceTest, TwoDesktopsCannotBothTakeTheMoney) {
    issue();
    std::atomic<int> done{0};
    // Each thread opens its own connection from the database params, so the two payments run in
    // separate sessions.
    auto desk = [&] {
        db::Connection c;
        c.open(database->params());
        if (PostCardPayment(c, user(), points(), 1, pay("现金", 900), kNow).Done)
            ++done;
    };
    std::thread a(desk), b(desk);
    a.join();
    b.join();
    // Exactly one payment succeeds, with one voucher and points granted once (900, not 1800).
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(count("AccountOrder"), 1);
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 900);
}

// The race test is instantiated only for PostgreSQL.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, CardPaymentRaceTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
