// Card settle bills through payment, refund and write-off: what the card gives and gets back, the
// points, the refusals that write nothing, faults at every statement and two desktops drawing from
// one card.
#include "SettleLineRules.h"
#include "StatementFault.h"
#include "VipCardSettleBillPostings.h"
#include "WorkshopFixture.h"

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace {

// Builds a one-unit service line whose last field is the 消费卡 text; itemBill repeats it for S1 and
// S2, so any change to its fields changes what every item-card bill here consumes.
TestLine cardLine(const char* service) {
    return {TestLine::Service, QString::fromLatin1(service), 1, 0, 1, 10, 0, QStringLiteral("消费卡")};
}

} // namespace

// Fixture for card settle bills. SetUp seeds the cards after the workshop base is ready, and the
// helpers build a walk-in bill, turn it into a card bill, pay it and read card and item rows back.
// Cases inside one test run in order on whatever state the earlier cases leave.
class VipCardBills : public WorkshopFixture {
public:
    // cardBill treats only kValueCard as a stored-value card. Any other ID, kItemCard included, is
    // settled as an item card with a card share of zero.
    static constexpr qint64 kValueCard = 1;
    static constexpr qint64 kItemCard = 2;

    // The base SetUp runs first, then the cards are seeded on top of what it prepared.
    void SetUp() override {
        WorkshopFixture::SetUp();
        seedCards();
    }

    // A card bill: the walk-in lines on the card, with cardShare of each paid amount drawn from a
    // stored-value card.
    qint64 cardBill(qint64 cardId, const std::vector<TestLine>& lines, double cardShare = 1,
                    const QString& settleStyle = QStringLiteral("现款结算")) {
        // makeBill writes an ordinary walk-in bill. The updates below then turn it into a card
        // bill in place, so its lines and totals stay those of the walk-in bill.
        const qint64 bill = makeBill(lines, settleStyle);
        // Only a stored-value card draws money. An item card gets Share 0, so its card part stays
        // zero, which is why the item test expects a voucher with JEKPaidMoney = 0.
        const bool value = cardId == kValueCard;
        const QVariantMap p{
            {QStringLiteral("B"), bill},
            {QStringLiteral("Card"), cardId},
            {QStringLiteral("Share"), value ? cardShare : 0.0},
            {QStringLiteral("Style"), value ? QStringLiteral("金额卡结算") : QStringLiteral("项目卡结算")}};
        // Each line table gets its card part as its paid amount times the share. With the default
        // share 1, a line paid 100 gets 100 on the card. The same parameters serve all three
        // tables in turn.
        for (const char* t : {"SettleService", "SettleInv", "SettleOther"})
            run(QStringLiteral("UPDATE %1 SET iJEKPaidMoney = iPaidMoney * :Share WHERE CompID = :C AND "
                               "BillID = :B")
                    .arg(QString::fromLatin1(t)),
                p);
        // The head gets the card style, the card ID and its own PaidMoney times the same share. It
        // follows the same rule as the lines, so a share of 1 puts the whole paid amount on the
        // card.
        run(QStringLiteral("UPDATE SettleBill SET BillStyle = :Style, VipCardID = :Card, JEKPaidMoney = "
                           "PaidMoney * :Share WHERE CompID = :C AND BillID = :B"),
            p);
        return bill;
    }
    // Stored-value bill of one service and one goods line. The tests pay it wholly from card 1 and
    // expect a card part of 200.
    qint64 valueBill() {
        return cardBill(kValueCard, {{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                                     {TestLine::Goods, QStringLiteral("G1"), 2, 50, 1, 20, 5}});
    }
    // Item-card bill: S1 twice and S2 once on the card, plus a goods line. The tests pay the goods
    // part, 50, in cash, and expect one use taken per named item, not per line.
    qint64 itemBill() {
        return cardBill(kItemCard, {cardLine("S1"),
                                    cardLine("S1"),
                                    cardLine("S2"),
                                    {TestLine::Goods, QStringLiteral("G1"), 1, 50, 1, 20, 0}});
    }
    // Reads one column of a card of the fixture's company. The column name is pasted into the SQL
    // text, so only the literal names used here belong in it.
    QVariant cardColumn(qint64 card, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM VipCard WHERE CompID = :C AND CardID = :K")
                          .arg(QString::fromLatin1(column)),
                      {{QStringLiteral("K"), card}});
    }
    // Reads a card item as used/remaining/erased, for example "5/0/Y". The replace strips ".0", so
    // counts stored as decimals, such as "4.0/1.0/N", compare as whole numbers.
    QString item(qint64 itemId) {
        return text(QStringLiteral("SELECT CAST(HaveConsumeCount AS varchar(20)) || '/' || "
                                   "CAST(RemainConsumeCount AS varchar(20)) || '/' || IsErase FROM "
                                   "VipCardItem WHERE CompID = :C AND CardItemID = :I"),
                    {{QStringLiteral("I"), itemId}})
            .replace(QStringLiteral(".0"), QString());
    }
    // Pays a card bill on kJan5, with the given cash beside the card part. pre asks for a
    // pre-payment, and window picks whose refusal words come back, the editor's by default.
    TPostingOutcome pay(qint64 bill, double cash = 0, bool pre = false,
                        TCardWindow window = TCardWindow::Editor) {
        return PayVipCardSettleBill(conn(), user, bill, Cash(cash), pre, window, kJan5);
    }
};

// A stored-value card pays the whole bill: the voucher carries the card part, the card loses it and
// earns points; the refund gives back balance and points and returns the bill to "在制".
TEST_P(VipCardBills, StoredValuePaymentAndRefundReturnTheCardToItsStart) {
    // Stored-value bill with a card part of 200 and no cash.
    const qint64 bill = valueBill();
    const TPostingOutcome paid = pay(bill);
    ASSERT_TRUE(paid.Done) << paid.Message.toStdString();
    EXPECT_EQ(QStringLiteral("该消费结算单，现款结算付款完成"), paid.Message);
    EXPECT_EQ(QStringLiteral("收讫"), billState(bill));
    EXPECT_EQ(1, count(QStringLiteral("AccountOrder"),
                       QStringLiteral("PayType4 = '金额卡' AND JEKPaidMoney = 200 AND VipCardID = 1 AND "
                                      "PayNumberSum = 0 AND Summary = '向【京A12345】的【' || :N || "
                                      "'】等单据收款200.00元'"),
                       {{QStringLiteral("N"), billColumn(bill, QStringLiteral("BillNumber"))}}));
    EXPECT_EQ(1, count(QStringLiteral("AccountOrderItem"),
                       QStringLiteral("BillType = '消费结算' AND TotalSum = 200 AND JEKPaidMoney = 200 AND "
                                      "IsCompleted = 'Y'")));
    // One line-level account row for each of the bill's two lines carries a card part.
    EXPECT_EQ(2, count(QStringLiteral("AccountMX"), QStringLiteral("iJEKPaidMoney > 0")));
    EXPECT_EQ(1, count(QStringLiteral("StockOrder"),
                       QStringLiteral("StockOrderType = '消费结算' AND OrderSource = '消费结算' AND Style = "
                                      "'金额卡结算'")));
    // The card starts at 500, the figure the refund restores, so paying 200 leaves 300.
    EXPECT_DOUBLE_EQ(300, cardColumn(kValueCard, "RemainTotalSum").toDouble());
    // Rate 2 on the paid 200.
    EXPECT_DOUBLE_EQ(410, cardColumn(kValueCard, "TotalIntegral").toDouble());
    // Remaining points equal total points because nothing was spent: 10 at the start plus 400
    // earned.
    EXPECT_DOUBLE_EQ(410, cardColumn(kValueCard, "RemainIntegral").toDouble());
    // The journal row ties the 400 points to the bill through CodeID and is posted as 入帐.
    EXPECT_EQ(
        1, count(QStringLiteral("IntegralOrder"),
                 QStringLiteral("IntegralSum = 400 AND CodeID = :B AND OrderType = '消费赠送' AND CardID = 1 "
                                "AND Memo = '消费200.00元送400.00积分' AND OrderState = '入帐'"),
                 {{QStringLiteral("B"), bill}}));
    expectAllInvariants(bill);

    // Refund with both flags set. It reverses the voucher and the points, so the card is back at
    // 500 and 10 points.
    const TPostingOutcome back = RefundVipCardSettleBill(conn(), user, bill, true, true, kJan5);
    ASSERT_TRUE(back.Done) << back.Message.toStdString();
    EXPECT_EQ(QStringLiteral("该消费结算单，退款完成"), back.Message);
    EXPECT_EQ(QStringLiteral("在制"), billState(bill));
    EXPECT_DOUBLE_EQ(500, cardColumn(kValueCard, "RemainTotalSum").toDouble());
    EXPECT_DOUBLE_EQ(10, cardColumn(kValueCard, "TotalIntegral").toDouble());
    EXPECT_DOUBLE_EQ(10, cardColumn(kValueCard, "RemainIntegral").toDouble());
    // The points come back through a second, negated journal row; the first row is not removed.
    EXPECT_EQ(1, count(QStringLiteral("IntegralOrder"),
                       QStringLiteral("IntegralSum = -400 AND Memo = '消费-200.00元送-400.00积分'")));
    // The reversing voucher carries the negated card part but VipCardID 0, unlike the payment
    // voucher's 1.
    EXPECT_EQ(1, count(QStringLiteral("AccountOrder"),
                       QStringLiteral("PayType4 = '金额卡' AND JEKPaidMoney = -200 AND VipCardID = 0")));
    EXPECT_EQ(1,
              count(QStringLiteral("AccountOrderItem"),
                    QStringLiteral("Memo = '结算退款' AND JEKPaidMoney = -200 AND BillType = '消费结算'")));
    // Once refunded, the stock of G1 must read 10 again.
    EXPECT_DOUBLE_EQ(10, stockOnHand(QStringLiteral("G1")));
    expectMoneyNetsToZero(bill);
    expectAllInvariants(bill);

    // Paid again and written off: the red bill carries the negated card part, the card is whole.
    ASSERT_TRUE(pay(bill).Done);
    // The write-off is dated kFeb2, later than the payment's kJan5.
    const TPostingOutcome off = WriteOffVipCardSettleBill(conn(), user, bill, kFeb2);
    ASSERT_TRUE(off.Done) << off.Message.toStdString();
    EXPECT_EQ(QStringLiteral("该消费结算单，冲销完成"), off.Message);
    // The red bill is the one whose OldBillID points back at the original bill.
    const qint64 red =
        scalar(QStringLiteral("SELECT BillID FROM SettleBill WHERE CompID = :C AND OldBillID = :B"),
               {{QStringLiteral("B"), bill}})
            .toLongLong();
    // The red bill carries the negated card part, -200, and keeps the card style.
    EXPECT_DOUBLE_EQ(-200, billColumn(red, QStringLiteral("JEKPaidMoney")).toDouble());
    EXPECT_EQ(QStringLiteral("金额卡结算"), billColumn(red, QStringLiteral("BillStyle")));
    EXPECT_EQ(QStringLiteral("Y"), billColumn(bill, QStringLiteral("IsCancel")));
    EXPECT_DOUBLE_EQ(500, cardColumn(kValueCard, "RemainTotalSum").toDouble());
    EXPECT_DOUBLE_EQ(10, cardColumn(kValueCard, "RemainIntegral").toDouble());
    expectWriteOffNegates(bill, red);
    expectAllInvariants(bill);
}

// An item card: one use of each named item however many lines name it, the card's count, voiding
// at the last use and at expiry; the refund and the write-off give every use back.
TEST_P(VipCardBills, ItemCardUsesComeBackAfterRefundAndWriteOff) {
    const qint64 bill = itemBill();
    // The 50 in cash pays the goods line, which an item card does not cover.
    const TPostingOutcome paid = pay(bill, 50);
    ASSERT_TRUE(paid.Done) << paid.Message.toStdString();
    EXPECT_EQ(QStringLiteral("5/0/Y"), item(1)); // the last use voids the counted item
    EXPECT_EQ(QStringLiteral("1/0/N"), item(2)); // dated, still valid on the 5th
    // The card's count moves by one for the whole bill: 3 before, 4 after paying, 3 again after
    // the refund.
    EXPECT_DOUBLE_EQ(4, cardColumn(kItemCard, "ConsumeCount").toDouble());
    EXPECT_EQ(
        1, count(QStringLiteral("AccountOrder"), QStringLiteral("PayType4 = '项目卡' AND JEKPaidMoney = 0")));
    // Points on the paid 50 of a cash bill.
    EXPECT_DOUBLE_EQ(100, cardColumn(kItemCard, "TotalIntegral").toDouble());

    // Both flags set: every use and the 100 points come back.
    ASSERT_TRUE(RefundVipCardSettleBill(conn(), user, bill, true, true, kJan5).Done);
    // Item 1 gets its use back and is no longer void, so one use remains.
    EXPECT_EQ(QStringLiteral("4/1/N"), item(1));
    EXPECT_EQ(QStringLiteral("0/0/N"), item(2));
    EXPECT_DOUBLE_EQ(3, cardColumn(kItemCard, "ConsumeCount").toDouble());
    EXPECT_DOUBLE_EQ(0, cardColumn(kItemCard, "TotalIntegral").toDouble());

    // A write-off after the dated item expired: uses come back, the expired item stays void.
    ASSERT_TRUE(pay(bill, 50).Done);
    ASSERT_TRUE(WriteOffVipCardSettleBill(conn(), user, bill, kFeb2).Done);
    EXPECT_EQ(QStringLiteral("4/1/N"), item(1));
    EXPECT_EQ(QStringLiteral("0/0/Y"), item(2));
    // After the write-off the card count is back to 3, the same as after the refund.
    EXPECT_DOUBLE_EQ(3, cardColumn(kItemCard, "ConsumeCount").toDouble());
    expectAllInvariants(bill);
}

// A dated item whose EndDate is the 4th is voided by a payment posted on the 5th, even though the
// period check passed on the bill's PaidDate of the 3rd.
TEST_P(VipCardBills, ADatedItemIsVoidedWhenItEndedBeforeTheDayOfPayment) {
    run(QStringLiteral(
        "UPDATE VipCardItem SET EndDate = '2024-01-04 00:00:00' WHERE CompID = :C AND CardItemID = 2"));
    const qint64 bill = cardBill(kItemCard, {cardLine("S2")});
    // Its PaidDate (3 January) lies in the period, so the check lets it pass.
    run(QStringLiteral(
            "UPDATE SettleBill SET PaidDate = '2024-01-03 00:00:00' WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("B"), bill}});
    // The payment takes item 2's one use, 0/0 to 1/0, and voids it as past its end.
    ASSERT_TRUE(pay(bill).Done);
    EXPECT_EQ(QStringLiteral("1/0/Y"), item(2));
}

// The rules of the points: when a payment earns them, and what a reversal takes back.
TEST_P(VipCardBills, PointsFollowSettleStyleCardKindAndSettings) {
    // One payment rule per row. expected is the change in the card's TotalIntegral, which is 100
    // (rate 2 on 50) where points are given.
    struct Case {
        const char* name;
        qint64 card;
        const char* style;
        bool prePayment;
        const char* integralType;
        double expected;
    };
    const std::vector<Case> cases{
        {"item card on account, payment", kItemCard, "挂帐结算", false, "消费", 0},
        {"item card on account, pre-payment", kItemCard, "挂帐结算", true, "消费", 100},
        {"value card on account, payment", kValueCard, "挂帐结算", false, "消费", 100},
        {"points at top-up only", kItemCard, "现款结算", false, "充值", 0},
    };
    // Cases run in turn on the same two cards, so each reads TotalIntegral before paying and
    // compares only the difference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // IntegralType is set per case. The 充值 setting stops a cash payment from giving any
        // points.
        run(QStringLiteral("UPDATE SystemParam SET IntegralType = :T WHERE CompID = :C"),
            {{QStringLiteral("T"), QString::fromUtf8(c.integralType)}});
        // A one-line bill of 50, settled by the case's style from the case's card.
        const qint64 bill = cardBill(c.card, {{TestLine::Service, QStringLiteral("S2"), 1, 50, 1, 10, 0}}, 1,
                                     QString::fromUtf8(c.style));
        const double before = cardColumn(c.card, "TotalIntegral").toDouble();
        const bool cash = QString::fromUtf8(c.style) == QStringLiteral("现款结算");
        // Only the cash item-card case pays its 50 in cash; every other case goes on account.
        TPaymentInfo payment = cash && c.card == kItemCard ? Cash(50) : OnAccount();
        // A pre-payment needs both the 预收款 account type here and the pre argument below.
        if (c.prePayment)
            payment.AccountType = QStringLiteral("预收款");
        const TPostingOutcome out =
            PayVipCardSettleBill(conn(), user, bill, payment, c.prePayment, TCardWindow::Editor, kJan5);
        ASSERT_TRUE(out.Done) << out.Message.toStdString();
        EXPECT_DOUBLE_EQ(c.expected, cardColumn(c.card, "TotalIntegral").toDouble() - before);
        // A journal row tied to the bill exists exactly when points were given.
        EXPECT_EQ(c.expected != 0 ? 1 : 0,
                  count(QStringLiteral("IntegralOrder"), QStringLiteral("CodeID = :B"),
                        {{QStringLiteral("B"), bill}}));
    }
    // Blank rate counts as 1.
    run(QStringLiteral("UPDATE SystemParam SET IntegralType = '消费', GenIntegral = NULL WHERE CompID = :C"));
    // With GenIntegral null, ConsumptionPointsRate falls back to 1.
    EXPECT_DOUBLE_EQ(1, ConsumptionPointsRate(conn(), kComp));
}

// A refund without "退预收款" leaves the pre-payment voucher standing but gives the card back its
// whole card part, as the card refund always does.
TEST_P(VipCardBills, ARefundWithoutPrePaymentsGivesTheWholeCardPartBack) {
    // An on-account bill of 80 drawn from the stored-value card.
    const qint64 bill = cardBill(kValueCard, {{TestLine::Service, QStringLiteral("S2"), 1, 80, 1, 10, 0}}, 1,
                                 QStringLiteral("挂帐结算"));
    TPaymentInfo pre = OnAccount();
    pre.AccountType = QStringLiteral("预收款");
    // The pre-payment takes the 80 from the card: 500 becomes 420.
    ASSERT_TRUE(PayVipCardSettleBill(conn(), user, bill, pre, true, TCardWindow::Editor, kJan5).Done);
    EXPECT_DOUBLE_EQ(420, cardColumn(kValueCard, "RemainTotalSum").toDouble());
    // Both flags false: the pre-payment voucher stays in place, but the card still gets its 80
    // back.
    ASSERT_TRUE(RefundVipCardSettleBill(conn(), user, bill, false, false, kJan5).Done);
    EXPECT_DOUBLE_EQ(500, cardColumn(kValueCard, "RemainTotalSum").toDouble());
    EXPECT_EQ(1, count(QStringLiteral("AccountOrder"))); // the pre-payment stays, nothing reversed
    // No money was paid back, so no points are taken back.
    EXPECT_DOUBLE_EQ(170, cardColumn(kValueCard, "TotalIntegral").toDouble());
}

// Each refusal stops before anything is written, with the windows' text.
TEST_P(VipCardBills, RefusalsWriteNothing) {
    // Three bills: a cash card bill, an item-card bill and an unpaid on-account bill for the
    // refund case.
    const qint64 value = valueBill();
    const qint64 items = itemBill();
    const qint64 credit = cardBill(kValueCard, {{TestLine::Service, QStringLiteral("S2"), 1, 50, 1, 10, 0}},
                                   1, QStringLiteral("挂帐结算"));
    // Moves a bill onto another vehicle.
    auto onVehicle = [&](qint64 bill, qint64 vehicle) {
        run(QStringLiteral("UPDATE SettleBill SET VehicleID = :V WHERE CompID = :C AND BillID = :B"),
            {{QStringLiteral("V"), vehicle}, {QStringLiteral("B"), bill}});
    };
    // Edits card 1 with the given SET clause pasted into the SQL.
    auto card = [&](const char* set) {
        run(QStringLiteral("UPDATE VipCard SET %1 WHERE CompID = :C AND CardID = 1")
                .arg(QString::fromUtf8(set)));
    };
    struct Refusal {
        const char* name;
        std::function<void()> arrange;
        std::function<TPostingOutcome()> post;
        QString text;
        std::function<void()> undo;
    };
    // The stored sale date is read once, so the first case's undo can put back exactly the value
    // it cleared.
    const QVariant storedDate =
        scalar(QStringLiteral("SELECT BillDate FROM SettleBill WHERE CompID = :C AND BillID = :B"),
               {{QStringLiteral("B"), value}});
    const auto billDate = [&](const QVariant& date) {
        run(QStringLiteral("UPDATE SettleBill SET BillDate = :D WHERE CompID = :C AND BillID = :B"),
            {{QStringLiteral("D"), date}, {QStringLiteral("B"), value}});
    };
    // Order matters. The list-window vehicle case has no arrange and relies on the case before it
    // leaving the bill on vehicle 2. The plate case leaves the card shared, and the pass after the
    // loop relies on that. A balance of 199.99 against a card part of 200 is refused.
    const std::vector<Refusal> refusals{
        {"no sale date", [&] { billDate(QVariant()); }, [&] { return pay(value); },
         QStringLiteral("销售日期不允许为空！"), [&] { billDate(storedDate); }},
        {"one cent short", [&] { card("RemainTotalSum = 199.99"); }, [&] { return pay(value); },
         QStringLiteral("消费卡余额:199.99,本次需扣款金额：200,余额不足无法消费，请充值或调整卡中扣除金额！"),
         [&] { card("RemainTotalSum = 500"); }},
        {"exhausted item",
         [&] {
             run(QStringLiteral(
                 "UPDATE VipCardItem SET RemainConsumeCount = 0 WHERE CompID = :C AND CardItemID = 1"));
         },
         [&] { return pay(items, 50); },
         QStringLiteral("【洗车】,【洗车】消费次数超过剩余次数，可修改结算类型为“自付、赠送”或进行充值！"),
         [&] {
             run(QStringLiteral(
                 "UPDATE VipCardItem SET RemainConsumeCount = 1 WHERE CompID = :C AND CardItemID = 1"));
         }},
        {"out of period",
         [&] {
             run(QStringLiteral("UPDATE SettleBill SET PaidDate = '2024-02-01 00:00:00' WHERE CompID = :C "
                                "AND BillID = :B"),
                 {{QStringLiteral("B"), items}});
         },
         [&] { return pay(items, 50); },
         QStringLiteral("【打蜡】消费时间不正确，可修改结算类型为“自付、赠送”或进行充值！！"),
         [&] {
             run(QStringLiteral("UPDATE SettleBill SET PaidDate = '2024-01-05 00:00:00' WHERE CompID = :C "
                                "AND BillID = :B"),
                 {{QStringLiteral("B"), items}});
         }},
        {"not opened, editor", [&] { card("Activation = 'N'"); }, [&] { return pay(value); },
         QStringLiteral("当前会员卡没有开卡不允许消费结算！"), [&] { card("Activation = 'Y'"); }},
        {"not opened, list", [&] { card("Activation = 'N'"); },
         [&] { return pay(value, 0, false, TCardWindow::List); },
         QStringLiteral("该消费卡还未开卡，无法进行结算！"), [&] { card("Activation = 'Y'"); }},
        {"stopped", [&] { card("IsStop = 'Y'"); }, [&] { return pay(value); },
         QStringLiteral("该消费卡已被停用，无法进行结算！"), [&] { card("IsStop = 'N'"); }},
        {"erased", [&] { card("IsErase = 'Y'"); }, [&] { return pay(value); },
         QStringLiteral("该消费卡已被禁用，无法进行结算！"), [&] { card("IsErase = 'N'"); }},
        {"another vehicle, card not shared", [&] { onVehicle(value, 2); }, [&] { return pay(value); },
         QStringLiteral("当前会员卡不是共享会员卡不允许消费结算！"), [] {}},
        {"another vehicle, list", [] {}, [&] { return pay(value, 0, false, TCardWindow::List); },
         QStringLiteral("当前会员卡不是共享会员卡不允许其它车辆消费结算！"), [] {}},
        // The shared list names 粤A12345: 粤A1234 is a different plate.
        {"plate that only starts a listed plate",
         [&] {
             card("IsMulti = 'Y', VehicleList = '粤A12345,沪B1'");
             onVehicle(value, 3);
         },
         [&] { return pay(value); }, QStringLiteral("此会员卡没有共享当前车辆，不允许消费结算！"),
         [&] { onVehicle(value, 1); }},
        {"pre-payment of a cash bill", [] {}, [&] { return pay(value, 0, true); },
         QStringLiteral("只有【挂帐结算】的结算单，才能进行\"预收款\"操作!"), [] {}},
        {"refund of an unpaid bill", [] {},
         [&] { return RefundVipCardSettleBill(conn(), user, credit, true, true, kJan5); },
         QStringLiteral("单据没有收款，不允许退款！"), [] {}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        r.arrange();
        // The snapshot is taken after arrange, so only writes made by the posting show up as
        // differences.
        const testsupport::DatabaseSnapshot before(admin());
        const TPostingOutcome out = r.post();
        EXPECT_FALSE(out.Done);
        EXPECT_EQ(r.text, out.Message);
        const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        // undo puts back what arrange changed, so the next case sees the passing state.
        r.undo();
    }
    // A shared card that lists the plate, and a balance equal to the card part, pass.
    onVehicle(value, 2);
    // A balance exactly equal to the 200 card part is enough and leaves 0.
    card("RemainTotalSum = 200");
    const TPostingOutcome out = pay(value);
    EXPECT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_DOUBLE_EQ(0, cardColumn(kValueCard, "RemainTotalSum").toDouble());
    // A paid bill is refused by both windows.
    EXPECT_EQ(QStringLiteral("结算单已经\"付讫\"或\"入帐\"，无法进行\"收款\"操作！"), pay(value).Message);
}

// A bill takes money and never pays any out: a stored line whose price or amount is below zero, or
// whose discount lies outside 0 to 1 (a walk-in line's above 0), written straight into the table
// past the line's save, stops the payment of a walk-in or card bill in the save's words, before the
// receipt and inside the posting, and nothing is written (the card keeps its balance).
TEST_P(VipCardBills, ALineBelowZeroOrADiscountOutside0To1StopsThePaymentAndWritesNothing) {
    // The valid line of 100 that each bill carries beside its bad line.
    const TestLine washed{TestLine::Service, QStringLiteral("S2"), 1, 100, 1, 10, 0};
    const struct {
        const char* name;
        bool card;
        TestLine below;
        const char* words;
    } cases[] = {
        {"walk-in service",
         false,
         {TestLine::Service, QStringLiteral("S1"), 1, -5, 1},
         "【金额】不允许小于零！"},
        {"walk-in goods",
         false,
         {TestLine::Goods, QStringLiteral("G1"), 1, -5, 1, 20},
         "【金额】不允许小于零！"},
        {"walk-in extra charge",
         false,
         {TestLine::Other, QStringLiteral("停车费"), 1, -5, 1},
         "【应收金额】不允许小于零！"},
        {"card service", true, {TestLine::Service, QStringLiteral("S1"), 1, -5, 1}, "【金额】不允许小于零！"},
        {"card goods", true, {TestLine::Goods, QStringLiteral("G1"), 1, -5, 1, 20}, "【金额】不允许小于零！"},
        {"card extra charge",
         true,
         {TestLine::Other, QStringLiteral("停车费"), 1, -5, 1},
         "【应收金额】不允许小于零！"},
        {"walk-in service discount 1.5",
         false,
         {TestLine::Service, QStringLiteral("S1"), 1, 10, 1.5},
         kLineAgioText},
        {"walk-in goods discount 0",
         false,
         {TestLine::Goods, QStringLiteral("G1"), 1, 20, 0, 20},
         kLineAgioText},
        {"card goods discount 1.5",
         true,
         {TestLine::Goods, QStringLiteral("G1"), 1, 20, 1.5, 20},
         kLineAgioText},
    };
    // Each case builds a new bill. No case may move the stored-value card, which the check after
    // the loop confirms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Card cases go through cardBill, so the bad line also gets a card part.
        const qint64 bill = c.card ? cardBill(kValueCard, {washed, c.below}) : makeBill({washed, c.below});
        // The line check alone returns the same words the payment must return.
        EXPECT_EQ(QString::fromUtf8(c.words), SettleBillLinesRefusal(conn(), kComp, bill));
        const testsupport::DatabaseSnapshot before(admin());
        // The whole bill paid, from the card or in cash: only its lines can refuse it.
        const TPostingOutcome out =
            c.card
                ? pay(bill)
                : PaySettleBill(conn(), user, bill,
                                Cash(billColumn(bill, QStringLiteral("PaidMoney")).toDouble()), false, kJan5);
        EXPECT_FALSE(out.Done);
        EXPECT_EQ(QString::fromUtf8(c.words), out.Message);
        const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
    }
    // All nine payments were refused, so the card keeps its 500.
    EXPECT_DOUBLE_EQ(500, cardColumn(kValueCard, "RemainTotalSum").toDouble());
}

// Each case prepares its own bill on the state the cases before left.
// expectEachFaultChangesNothing then drives the posting with the case's failure text, and the
// invariants are checked on the bill afterwards.
TEST_P(VipCardBills, AFaultAtAnyStatementLeavesEverythingAsItWas) {
    struct FaultCase {
        const char* name;
        std::function<qint64()> prepare;
        std::function<TPostingOutcome(qint64)> post;
        QString failureText;
    };
    const std::vector<FaultCase> cases{
        {"stored-value payment", [&] { return valueBill(); }, [&](qint64 b) { return pay(b); },
         QStringLiteral("付款失败,原因：")},
        {"item-card payment", [&] { return itemBill(); }, [&](qint64 b) { return pay(b, 50); },
         QStringLiteral("付款失败,原因：")},
        {"refund",
         [&] {
             const qint64 b = valueBill();
             // The refund needs a paid bill, so this set-up payment must succeed first.
             EXPECT_TRUE(pay(b).Done);
             return b;
         },
         [&](qint64 b) { return RefundVipCardSettleBill(conn(), user, b, true, true, kJan5); },
         QStringLiteral("该消费结算单退款失败,原因：")},
        {"write-off",
         [&] {
             // The payment case before used the counted item's last use.
             run(QStringLiteral(
                 "UPDATE VipCardItem SET RemainConsumeCount = 1 WHERE CompID = :C AND CardItemID = 1"));
             // With the use given back, the item-card bill can be paid again before its write-off
             // is faulted.
             const qint64 b = itemBill();
             EXPECT_TRUE(pay(b, 50).Done);
             return b;
         },
         [&](qint64 b) { return WriteOffVipCardSettleBill(conn(), user, b, kFeb2); },
         QStringLiteral("该消费结算单冲销失败,原因：")},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 bill = c.prepare();
        // The lambda reads bill and c by reference, and both live through this call.
        expectEachFaultChangesNothing([&] { return c.post(bill); }, c.failureText);
        expectAllInvariants(bill);
    }
}

// Two desktops pay two bills from one stored-value card that covers only one of them: the card's
// row is locked inside the posting and checked again, so one of them is refused and the card never
// goes below zero.
// Two desktops at once need a server.
class VipCardBillRaces : public VipCardBills {};

// The card holds 100 and each bill needs 80, so only one payment can pass.
TEST_P(VipCardBillRaces, TwoDesktopsDrawingFromOneCardNeverTakeMoreThanItHolds) {
    run(QStringLiteral("UPDATE VipCard SET RemainTotalSum = 100 WHERE CompID = :C AND CardID = 1"));
    const qint64 first = cardBill(kValueCard, {{TestLine::Service, QStringLiteral("S2"), 1, 80, 1, 10, 0}});
    const qint64 second = cardBill(kValueCard, {{TestLine::Service, QStringLiteral("S2"), 1, 80, 1, 10, 0}});
    // tb fulfils the promise when it reaches the card update, and ta waits at that same statement,
    // up to 10 s, until then. This way both postings have read the balance before either takes the
    // lock.
    std::promise<void> bHasChecked;
    std::shared_future<void> checked = bHasChecked.get_future().share();
    // signalled lets exactly one place call set_value: tb's hook, or the code after the joins if
    // tb never got there.
    std::atomic<bool> signalled{false};
    TPostingOutcome a, b;
    // Each thread opens its own connection from the same parameters, so the two postings run in
    // separate sessions. The user is copied before the threads start.
    const db::ConnectionParams params = database->params();
    const TSettleBillUser poster = user;
    std::thread ta([&] {
        db::Connection c;
        c.open(params);
        // Waits before taking the card's lock until the other desktop has checked the balance.
        c.setStatementHook([&](const QString& sql) {
            // The match is on the statement's opening text. If that statement changes, nothing
            // matches and the 10 s timeout lets ta run unsynchronised.
            if (sql.startsWith(QLatin1String("UPDATE VipCard SET IsStop")))
                checked.wait_for(std::chrono::seconds(10));
        });
        a = PayVipCardSettleBill(c, poster, first, Cash(0), false, TCardWindow::Editor, kJan5);
        // The hook is cleared once the posting returns, before the connection ends.
        c.setStatementHook({});
    });
    std::thread tb([&] {
        db::Connection c;
        c.open(params);
        c.setStatementHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("UPDATE VipCard SET IsStop")) && !signalled.exchange(true))
                bHasChecked.set_value();
        });
        b = PayVipCardSettleBill(c, poster, second, Cash(0), false, TCardWindow::Editor, kJan5);
        c.setStatementHook({});
    });
    ta.join();
    tb.join();
    // If tb never reached the statement, the promise is set here so it is not left without a
    // value.
    if (!signalled.exchange(true))
        bHasChecked.set_value();
    // Exactly one of the two postings went through.
    EXPECT_NE(a.Done, b.Done) << a.Message.toStdString() << " / " << b.Message.toStdString();
    const TPostingOutcome& loser = a.Done ? b : a;
    EXPECT_TRUE(loser.Message.contains(QStringLiteral("余额不足"))) << loser.Message.toStdString();
    // 100 minus the single 80 paid leaves 20, and only one voucher was written.
    EXPECT_DOUBLE_EQ(20, cardColumn(kValueCard, "RemainTotalSum").toDouble());
    EXPECT_EQ(1, count(QStringLiteral("AccountOrder")));
}

// VipCardBills runs on every engine; VipCardBillRaces runs only on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, VipCardBills, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, VipCardBillRaces,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);
