// The road of walk-in settle bills through every posting, as a table of steps: each step runs one
// operation and states the rows it adds to each table and the bill's state afterwards; the
// invariants are asserted after every step.
#include "WorkshopFixture.h"

#include <functional>

namespace {

using Counts = std::map<QString, int>;

// One row of the scenario table: an operation, its expected message (empty for suspend and resume)
// and what it must change.
struct Step {
    const char* name;
    std::function<TPostingOutcome()> run;
    QString expectMessage;
    // Only changed tables are listed. This matches minus, which drops tables whose count did not
    // change.
    Counts added; // rows each table gains; tables not named gain none
    // A pointer to the bill variable, read when the step is checked rather than when the table is
    // built.
    qint64* bill; // whose state follows
    QString state;
};

// For each table, gives the change in row count and leaves out tables that did not change. A drop
// shows up as a negative number. For example, AccountOrder going from 2 to 3 gives {AccountOrder:
// 1}. before.at throws if a table is missing from the earlier count, so both counts must name the
// same tables.
Counts minus(const Counts& after, const Counts& before) {
    Counts out;
    for (const auto& [t, n] : after)
        if (n != before.at(t))
            out[t] = n - before.at(t);
    return out;
}

// std::map keeps its keys sorted, so equal maps give equal strings, such as "AccountMX+5
// AccountOrder+1 ". Comparing strings makes a failing step print both sides readably.
std::string describe(const Counts& c) {
    std::string s;
    for (const auto& [t, n] : c)
        s += t.toStdString() + "+" + std::to_string(n) + " ";
    return s;
}

} // namespace

class SettleBillScenario : public WorkshopFixture {};

TEST_P(SettleBillScenario, WalkInBillsThroughEveryPosting) {
    // The write-off runs in a later month than the payments. Its number then carries the later
    // date, as checked at the end.
    const QDateTime jan5(QDate(2024, 1, 5), QTime(10, 30));
    const QDateTime feb2(QDate(2024, 2, 2), QTime(9, 0));

    // A cash bill: a paid and a gift service, two goods, one extra charge. Paid 100 + 0 + 2x50 +
    // 80x0.9 + 15 = 287.
    qint64 cash =
        makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                  {TestLine::Service, QStringLiteral("S2"), 1, 200, 1, 40, 20, QStringLiteral("赠送")},
                  {TestLine::Goods, QStringLiteral("G1"), 2, 50, 1, 20, 5},
                  {TestLine::Goods, QStringLiteral("G2"), 1, 80, 0.9, 30, 2},
                  {TestLine::Other, QStringLiteral("停车费"), 1, 15, 1, 0, 0}});
    ASSERT_DOUBLE_EQ(287, billColumn(cash, QStringLiteral("TotalMoney")).toDouble());
    qint64 credit = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5},
                              {TestLine::Goods, QStringLiteral("G1"), 1, 50, 1, 20, 5}},
                             QStringLiteral("挂帐结算"));
    // Stays 0 until the write-off step fills it in; the loop checks the red bill's invariants only
    // after that.
    qint64 red = 0;
    QString redNumber;

    // The same cash payment, but booked as a pre-payment.
    TPaymentInfo prePay = Cash(60);
    prePay.AccountType = QStringLiteral("预收款");

    // Each voucher step adds one AccountMX row per bill line, five here, and one StockOrderItem
    // per goods line, two here. The refund mirrors the payment row for row, and the audit steps
    // add nothing.
    const std::vector<Step> steps{
        {"pay in cash, split",
         [&] { return PaySettleBill(conn(), user, cash, Split("现金", 200, "微信", 87), false, jan5); },
         QStringLiteral("该装饰结算单，现款结算付款完成"),
         {{"AccountOrder", 1},
          {"AccountOrderItem", 1},
          {"AccountMX", 5},
          {"StockOrder", 1},
          {"StockOrderItem", 2}},
         &cash,
         QStringLiteral("收讫")},
        {"refund, goods back",
         [&] { return RefundSettleBill(conn(), user, cash, false, true, jan5); },
         QStringLiteral("该装饰结算单，退款完成"),
         {{"AccountOrder", 1},
          {"AccountOrderItem", 1},
          {"AccountMX", 5},
          {"StockOrder", 1},
          {"StockOrderItem", 2}},
         &cash,
         QStringLiteral("在制")},
        {"pay again",
         [&] { return PaySettleBill(conn(), user, cash, Cash(287), false, jan5); },
         QStringLiteral("该装饰结算单，现款结算付款完成"),
         {{"AccountOrder", 1},
          {"AccountOrderItem", 1},
          {"AccountMX", 5},
          {"StockOrder", 1},
          {"StockOrderItem", 2}},
         &cash,
         QStringLiteral("收讫")},
        {"audit",
         [&] { return AuditSettleBill(conn(), user, cash, TAuditWindow::WalkInEditor, jan5); },
         QStringLiteral("该结算单已审核！"),
         {},
         &cash,
         QStringLiteral("收讫")},
        {"refund of an audited bill",
         [&] { return RefundSettleBill(conn(), user, cash, true, true, jan5); },
         QStringLiteral("已经审核，不允许退款，若需要退款，请首先反审,再进行退款！"),
         {},
         &cash,
         QStringLiteral("收讫")},
        {"reverse audit",
         [&] { return ReverseAuditSettleBill(conn(), user, cash); },
         QStringLiteral("该结算单已反审！"),
         {},
         &cash,
         QStringLiteral("收讫")},
        {"write-off in a later month",
         [&] {
             // The red bill's number and id are captured inside the step, so later steps and the
             // final checks can use them.
             TPostingOutcome out = WriteOffSettleBill(conn(), user, cash, feb2);
             redNumber = out.Number;
             red =
                 scalar(QStringLiteral("SELECT BillID FROM SettleBill WHERE CompID = :C AND OldBillID = :B"),
                        {{QStringLiteral("B"), cash}})
                     .toLongLong();
             return out;
         },
         QStringLiteral("该装饰结算单，冲销完成"),
         {{"SettleBill", 1},
          {"SettleService", 2},
          {"SettleInv", 2},
          {"SettleOther", 1},
          {"AccountOrder", 1},
          {"AccountOrderItem", 1},
          {"AccountMX", 5},
          {"StockOrder", 1},
          {"StockOrderItem", 2}},
         &cash,
         QStringLiteral("收讫")},
        {"refund of a written-off bill",
         [&] { return RefundSettleBill(conn(), user, cash, true, true, feb2); },
         QStringLiteral("已经冲销，不允许退款！"),
         {},
         &cash,
         QStringLiteral("收讫")},
        {"pre-pay on account",
         [&] { return PaySettleBill(conn(), user, credit, prePay, true, jan5); },
         QStringLiteral("预收款完成！"),
         {{"AccountOrder", 1},
          {"AccountOrderItem", 1},
          {"AccountMX", 2},
          {"StockOrder", 1},
          {"StockOrderItem", 1}},
         &credit,
         QStringLiteral("入帐")},
        {"refund keeping pre-payment and goods",
         [&] { return RefundSettleBill(conn(), user, credit, false, false, jan5); },
         QStringLiteral("该装饰结算单，退款完成"),
         {},
         &credit,
         QStringLiteral("在制")},
        {"pay on account",
         [&] { return PaySettleBill(conn(), user, credit, OnAccount(), false, jan5); },
         QStringLiteral("该装饰结算单，挂帐结算完成!"),
         {{"AccountOrder", 1}, {"AccountOrderItem", 1}, {"AccountMX", 2}},
         &credit,
         QStringLiteral("入帐")},
        {"refund with pre-payment and goods",
         [&] { return RefundSettleBill(conn(), user, credit, true, true, jan5); },
         QStringLiteral("该装饰结算单，退款完成"),
         {{"AccountOrder", 2},
          {"AccountOrderItem", 2},
          {"AccountMX", 4},
          {"StockOrder", 1},
          {"StockOrderItem", 1}},
         &credit,
         QStringLiteral("在制")},
        {"suspend",
         [&] { return SuspendSettleBill(conn(), user, credit); },
         QString(),
         {},
         &credit,
         QStringLiteral("挂起")},
        {"resume",
         [&] { return ResumeSettleBill(conn(), user, credit); },
         QString(),
         {},
         &credit,
         QStringLiteral("在制")},
    };

    // Each step's row changes are measured against counts taken just before it runs.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const Counts before = rowCounts();
        const TPostingOutcome out = step.run();
        EXPECT_EQ(step.expectMessage, out.Message);
        Counts want;
        for (const auto& [t, n] : step.added)
            want[t] = n;
        EXPECT_EQ(describe(want), describe(minus(rowCounts(), before)));
        EXPECT_EQ(step.state, billState(*step.bill));
        // Both bills are checked after every step, including steps that touch only one of them.
        expectAllInvariants(cash);
        expectAllInvariants(credit);
        if (red)
            expectAllInvariants(red);
    }

    // The cash bill: paid, refunded, paid again and written off. Its own vouchers hold the second
    // payment; the red bill's voucher pays it back, so bill and red bill together net to nothing.
    EXPECT_EQ(QStringLiteral("Y"), billColumn(cash, QStringLiteral("IsCancel")));
    // The cancelled bill's memo points to the red bill by number.
    EXPECT_EQ(QStringLiteral("冲销单据【%1】").arg(redNumber), billColumn(cash, QStringLiteral("Memo")));
    EXPECT_TRUE(redNumber.startsWith(QStringLiteral("JS-20240202-")));
    EXPECT_EQ(QStringLiteral("Y"), billColumn(red, QStringLiteral("IsCancel")));
    EXPECT_EQ(QStringLiteral("N"), billColumn(red, QStringLiteral("IsCensor")));
    // Besides the helper's negation check, the red bill's "结算冲销" voucher items must sum to exactly
    // -287, the full payment.
    expectWriteOffNegates(cash, red);
    EXPECT_DOUBLE_EQ(
        -287, number(QStringLiteral("SELECT SUM(i.SettleSum) FROM AccountOrderItem i WHERE i.BillID = :W "
                                    "AND i.Memo = '结算冲销'"),
                     {{QStringLiteral("W"), red}}));
    // Goods came back with the red bill's number on the return.
    EXPECT_EQ(1, count(QStringLiteral("StockOrder"), QStringLiteral("IndentNumber = :N AND TotalSum < 0"),
                       {{QStringLiteral("N"), redNumber}}));
    // G1 is back to 10 and G2 to 5: the write-off's return undid the second payment's issue of 2
    // and 1.
    EXPECT_DOUBLE_EQ(10, stockOnHand(QStringLiteral("G1")));
    EXPECT_DOUBLE_EQ(5, stockOnHand(QStringLiteral("G2")));

    // The on-account bill: paid and refunded in full, every pay type nets to nothing, stock is back.
    // Its pre-payment and its later payment on account each carried the cost into the ledger, and
    // the one reversal took it back once.
    expectMoneyNetsToZero(credit, false);
    // The goods were returned, so the line is due for issue again, and the accounting fields are
    // empty once more.
    EXPECT_EQ(QStringLiteral("N"),
              text(QStringLiteral("SELECT IsComplete FROM SettleInv WHERE CompID = :C AND BillID = :B"),
                   {{QStringLiteral("B"), credit}}));
    EXPECT_EQ(QString(), billColumn(credit, QStringLiteral("Accounter")));
    EXPECT_EQ(QString(), billColumn(credit, QStringLiteral("AccountDate")));
}

// The bill's lines are made in the order charge, goods, service, so the ledger order checked below
// is not simply the order of the lines.
TEST_P(SettleBillScenario, PaymentWritesTheVoucherLedgerAndStockIssue) {
    const QDateTime now(QDate(2024, 1, 5), QTime(10, 30));
    const qint64 bill = makeBill({{TestLine::Other, QStringLiteral("停车费"), 1, 15, 1, 3, 0},
                                  {TestLine::Goods, QStringLiteral("G1"), 2, 50, 1, 20, 5},
                                  {TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}});
    const TPostingOutcome out =
        PaySettleBill(conn(), user, bill, Split("现金", 100, "微信", 115), false, now);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    const QVariantMap b{{QStringLiteral("B"), bill}};

    // Voucher header.
    EXPECT_EQ(QStringLiteral("SK-20240105-0001"),
              text(QStringLiteral("SELECT OrderNumber FROM AccountOrder")));
    EXPECT_EQ(QStringLiteral("应收收款"), text(QStringLiteral("SELECT AccountType FROM AccountOrder")));
    // The expected memo has three pay slots, and the third is empty.
    EXPECT_EQ(QStringLiteral("现金:100.00元;微信:115.00元;:0.00元"),
              text(QStringLiteral("SELECT Memo FROM AccountOrder")));
    EXPECT_EQ(QStringLiteral("向【京A12345】的【%1】等单据收款215.00元")
                  .arg(billColumn(bill, QStringLiteral("BillNumber"))),
              text(QStringLiteral("SELECT Summary FROM AccountOrder")));
    EXPECT_EQ(
        QStringLiteral("Y|张三|张三|D01|1|1"),
        text(QStringLiteral("SELECT IsCensor || '|' || Censor || '|' || Accounter || '|' || DeptID || '|' || "
                            "CAST(ClientID AS varchar(10)) || '|' || CAST(VehicleID AS varchar(10)) FROM "
                            "AccountOrder")));
    // Voucher item.
    EXPECT_EQ(
        QStringLiteral("Y|应收收款|装饰结算"),
        text(QStringLiteral("SELECT IsCompleted || '|' || Memo || '|' || BillType FROM AccountOrderItem")));
    EXPECT_DOUBLE_EQ(215, number(QStringLiteral("SELECT SettleSum FROM AccountOrderItem")));
    // Ledger: services, goods, extra charges, with commission (收讫) and cost.
    EXPECT_EQ(QStringLiteral("项目,商品,附加费用"),
              QStringList({text(QStringLiteral("SELECT MXType FROM AccountMX WHERE OrderMXID = 1")),
                           text(QStringLiteral("SELECT MXType FROM AccountMX WHERE OrderMXID = 2")),
                           text(QStringLiteral("SELECT MXType FROM AccountMX WHERE OrderMXID = 3"))})
                  .join(QLatin1Char(',')));
    // Commission is S1's 5 plus G1's 5. Cost is S1's 10, plus G1's 2 × 20, plus the charge's 3.
    EXPECT_DOUBLE_EQ(10, number(QStringLiteral("SELECT SUM(Bonus) FROM AccountMX")));
    EXPECT_DOUBLE_EQ(10 + 40 + 3, number(QStringLiteral("SELECT SUM(iCost) FROM AccountMX")));
    EXPECT_EQ(3, count(QStringLiteral("AccountMX"), QStringLiteral("BillState = '收讫'")));
    // Stock issue at the depot's cost.
    EXPECT_EQ(
        QStringLiteral("XC-20240105-0001"),
        text(QStringLiteral(
            "SELECT StockOrderNumber FROM StockOrder WHERE CompID = :C AND StockOrderType = '装饰结算'")));
    // The stock issue is valued at cost: 2 × 20 for G1.
    EXPECT_DOUBLE_EQ(
        40, number(QStringLiteral(
                "SELECT TotalSum FROM StockOrder WHERE CompID = :C AND StockOrderType = '装饰结算'")));
    EXPECT_EQ(QStringLiteral("李四"),
              text(QStringLiteral(
                  "SELECT BusinessMan FROM StockOrder WHERE CompID = :C AND StockOrderType = '装饰结算'")));
    EXPECT_DOUBLE_EQ(8, stockOnHand(QStringLiteral("G1")));
    // The bill.
    EXPECT_EQ(QStringLiteral("收讫"), billState(bill));
    EXPECT_EQ(QStringLiteral("张三"), billColumn(bill, QStringLiteral("Accounter")));
    EXPECT_TRUE(billColumn(bill, QStringLiteral("PaidDate")).startsWith(QStringLiteral("2024-01-05")));
    EXPECT_EQ(QStringLiteral("Y"),
              text(QStringLiteral("SELECT IsComplete FROM SettleInv WHERE CompID = :C AND BillID = :B"), b));
    expectAllInvariants(bill);
}

// A payment on account books the full 100 as due, with nothing settled and no commission, yet
// still carries the cost of 10 into the ledger.
TEST_P(SettleBillScenario, OnAccountPaymentCarriesNoCommission) {
    const qint64 bill =
        makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100, 1, 10, 5}}, QStringLiteral("挂帐结算"));
    ASSERT_TRUE(
        PaySettleBill(conn(), user, bill, OnAccount(), false, QDateTime(QDate(2024, 1, 5), QTime(9, 0)))
            .Done);
    EXPECT_EQ(QStringLiteral("N"), text(QStringLiteral("SELECT IsCompleted FROM AccountOrderItem")));
    EXPECT_DOUBLE_EQ(100, number(QStringLiteral("SELECT TotalSum FROM AccountOrderItem")));
    EXPECT_DOUBLE_EQ(0, number(QStringLiteral("SELECT SettleSum FROM AccountOrderItem")));
    EXPECT_DOUBLE_EQ(0, number(QStringLiteral("SELECT Bonus FROM AccountMX")));
    EXPECT_DOUBLE_EQ(10, number(QStringLiteral("SELECT iCost FROM AccountMX")));
    EXPECT_EQ(QStringLiteral("入帐"), billState(bill));
}

// 0.1 + 0.2 is not exactly 0.3 in double arithmetic, yet the payment passes. A real cent short,
// 9.99 against 10, is still refused.
TEST_P(SettleBillScenario, AmountsAreComparedInCents) {
    const qint64 bill = makeBill({{TestLine::Other, QStringLiteral("杂费"), 1, 0.3, 1, 0, 0}});
    const TPostingOutcome out = PaySettleBill(conn(), user, bill, Split("现金", 0.1, "微信", 0.2), false,
                                              QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
    EXPECT_TRUE(out.Done) << out.Message.toStdString();
    const qint64 short_ = makeBill({{TestLine::Other, QStringLiteral("杂费"), 1, 10, 1, 0, 0}});
    EXPECT_EQ(QStringLiteral("【付款合计】必须与【实收合计】相等！"),
              PaySettleBill(conn(), user, short_, Cash(9.99), false).Message);
}

// With no lines, the voucher is still written, but no ledger rows are made and the AccountMX id
// counter is never touched.
TEST_P(SettleBillScenario, BillWithoutLinesDrawsNoLedgerBlock) {
    const qint64 bill = makeBill({});
    ASSERT_TRUE(
        PaySettleBill(conn(), user, bill, Cash(0), false, QDateTime(QDate(2024, 1, 5), QTime(9, 0))).Done);
    EXPECT_EQ(1, count(QStringLiteral("AccountOrder")));
    EXPECT_EQ(1, count(QStringLiteral("AccountOrderItem")));
    EXPECT_EQ(0, count(QStringLiteral("AccountMX")));
    EXPECT_EQ(0, count(QStringLiteral("NewID"), QStringLiteral("IDName = 'AccountMX'")));
}

// The shortage the editor shows before a payment: what the bill has still to issue against the stock
// of its depot (the company's own; the other company's G1 does not count), issued lines left out.
TEST_P(SettleBillScenario, StockShortagesAreTheBillsOpenDemandBeyondTheDepot) {
    // G1 is asked for 7 + 5 = 12 against 10 in the depot, so it is short. G2 asks 5 and is not
    // listed, while G3 asks 1 against none.
    const qint64 bill = makeBill({{TestLine::Goods, QStringLiteral("G1"), 7, 50, 1, 20, 0},
                                  {TestLine::Goods, QStringLiteral("G1"), 5, 50, 1, 20, 0},
                                  {TestLine::Goods, QStringLiteral("G2"), 5, 80, 1, 30, 0},
                                  {TestLine::Goods, QStringLiteral("G3"), 1, 60, 1, 25, 0}});
    std::vector<TStockShortage> lines = SettleBillStockShortages(conn(), kComp, bill);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(QStringLiteral("G1"), lines[0].InvCode);
    EXPECT_EQ(QStringLiteral("一号仓"), lines[0].DepotName);
    EXPECT_EQ(QStringLiteral("机油"), lines[0].InvName);
    EXPECT_DOUBLE_EQ(12, lines[0].DemandAmount);
    EXPECT_DOUBLE_EQ(10, lines[0].Amount);
    EXPECT_EQ(QStringLiteral("G3"), lines[1].InvCode);
    EXPECT_DOUBLE_EQ(1, lines[1].DemandAmount);
    EXPECT_DOUBLE_EQ(0, lines[1].Amount);
    // Lines already issued are no demand.
    run(QStringLiteral("UPDATE SettleInv SET IsComplete = 'Y' WHERE CompID = :C AND BillID = :B AND "
                       "InvCode = 'G1' AND AMount = 5"),
        {{QStringLiteral("B"), bill}});
    lines = SettleBillStockShortages(conn(), kComp, bill);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(QStringLiteral("G3"), lines[0].InvCode);
}

// A goods return gives back, per line, what is still out over all issue documents, and only those
// lines become due for issue again.
TEST_P(SettleBillScenario, GoodsReturnGivesBackTheNetIssuedPerLine) {
    const QDateTime now(QDate(2024, 1, 5), QTime(9, 0));
    const qint64 bill = makeBill({{TestLine::Goods, QStringLiteral("G1"), 2, 50, 1, 20, 0},
                                  {TestLine::Goods, QStringLiteral("G2"), 1, 80, 1, 30, 0}});
    // 180 is 2 × 50 + 80.
    ASSERT_TRUE(PaySettleBill(conn(), user, bill, Cash(180), false, now).Done);
    // Refund keeping the goods: both lines stay issued; the next payment issues nothing.
    ASSERT_TRUE(RefundSettleBill(conn(), user, bill, false, false, now).Done);
    // A third goods line is added while the bill is open again.
    run(QStringLiteral(
            "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode, DepotID, AMount, InvPrice, "
            "Agio, iMoney, iPaidMoney, iCostPrice, iCost, IsComplete) VALUES (:C, :I, :B, 'G1', 1, 1, 50, "
            "1, 50, 50, 20, 20, 'N')"),
        {{QStringLiteral("C"), kComp},
         {QStringLiteral("I"), NextID(conn(), kComp, QStringLiteral("SettleInvItem"))},
         {QStringLiteral("B"), bill}});
    // The bill's totals are raised by hand to match the added line: 180 + 50 = 230, and a cost of
    // 40 + 30 + 20 = 90.
    run(QStringLiteral("UPDATE SettleBill SET TotalMoney = 230, PaidMoney = 230, TotalCost = 90 WHERE CompID "
                       "= :C AND BillID = :B"),
        {{QStringLiteral("B"), bill}});
    ASSERT_TRUE(PaySettleBill(conn(), user, bill, Cash(230), false, now).Done);
    // Only the new line is issued, on a second document, so G1 goes 10 − 2 − 1 = 7.
    EXPECT_EQ(2, count(QStringLiteral("StockOrder"), QStringLiteral("StockOrderType = '装饰结算'")));
    EXPECT_DOUBLE_EQ(7, stockOnHand(QStringLiteral("G1")));
    // Refund with goods: all three lines come back, from two issue documents.
    ASSERT_TRUE(RefundSettleBill(conn(), user, bill, false, true, now).Done);
    // The return spans both issue documents, one negative item per line.
    EXPECT_EQ(3, count(QStringLiteral("StockOrderItem"), QStringLiteral("CKAmount < 0")));
    EXPECT_DOUBLE_EQ(10, stockOnHand(QStringLiteral("G1")));
    EXPECT_DOUBLE_EQ(5, stockOnHand(QStringLiteral("G2")));
    // All three lines are due for issue again after the return.
    EXPECT_EQ(3, count(QStringLiteral("SettleInv"), QStringLiteral("IsComplete = 'N'")));
    // Paid and refunded again: issued once more, and a second refund gives back exactly that.
    ASSERT_TRUE(PaySettleBill(conn(), user, bill, Cash(230), false, now).Done);
    EXPECT_DOUBLE_EQ(7, stockOnHand(QStringLiteral("G1")));
    ASSERT_TRUE(RefundSettleBill(conn(), user, bill, false, true, now).Done);
    EXPECT_DOUBLE_EQ(10, stockOnHand(QStringLiteral("G1")));
    expectIssueFlagsMatchStock(bill);
    expectMoneyNetsToZero(bill);
}

INSTANTIATE_TEST_SUITE_P(Engines, SettleBillScenario, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
