// The postings of purchases and sales on both engines: each step's rows in StockOrder, AccountOrder,
// AccountOrderItem and StockSum, refusals that write nothing, a fault at each statement, and two
// desktops settling one bill at once.
#include "OnAccountSettlements.h"
#include "PurchasePostings.h"
#include "SalesPostings.h"
#include "StatementFault.h"
#include "TradeFixture.h"

#include <functional>
#include <latch>
#include <thread>

using db::Query;

namespace {

// The clerk for most postings; audits are made in another name.
const QString kUser = QStringLiteral("管理员");
// A clerk who holds the audit, refund and reverse-audit switches.
const TBillRights kAllowed{false, true, true, true};

// Purchase and sales postings run straight on the fixture's connection, and each outcome is
// checked against the rows of StockOrder and AccountOrder.
class TradePostingsTest : public TradeFixture {
protected:
    // A receipt on account of 10 A at 30 (339 with tax) and freight 10: 349 payable.
    qint64 receipt349() { return tradeBill("采购入库", "挂帐结算", {{"A", 10, 30, 339}}, 10); }

    // receipt349 with an advance of 100 in cash and the rest (249) paid to the supplier by bank.
    qint64 prepaidAndPaid() {
        const qint64 id = receipt349();
        // The 100 advance puts the receipt in 入帐 with 349 - 100 = 249 open.
        TPostingOutcome r = PrepayPurchaseBill(conn(), kComp, id, kUser, kNow, pay(100));
        EXPECT_TRUE(r.Done) << r.Message.toStdString();
        EXPECT_EQ(r.Message, "预付款完成！");
        EXPECT_EQ(bill(id), (BillRow{"入帐", 100, 249, "N", "N"}));
        TPaymentInfo bank;
        bank.PayType1 = "银行";
        bank.PayNumber1 = 249;
        // The bank pays the remaining 249 on a payment date the user chose, distinct from kNow;
        // the first test checks that date on the voucher.
        r = PaySupplierBills(conn(), kComp, {{id, 249}}, kUser, kNow, QDate(2024, 2, 28), bank);
        EXPECT_TRUE(r.Done) << r.Message.toStdString();
        EXPECT_EQ(r.Message, "采购付款完成");
        EXPECT_EQ(bill(id), (BillRow{"付讫", 349, 0, "N", "N"}));
        return id;
    }

    std::map<QString, double> held(const QString& inv = "A") { return {{inv, onHand(11, inv).first}}; }
};

TEST_P(TradePostingsTest, AReceiptOnAccountIsPrepaidPaidAuditedAndRefundedWithItsAdvance) {
    const qint64 id = prepaidAndPaid();
    // Stock counts the receipt's 10 A only once it is posted.
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 10) << "a posted receipt counts in stock";
    // The advance voucher has partner 0 and an item of 349 with 100 settled and not completed. The
    // supplier payment has partner 501 and completes its item.
    EXPECT_EQ(vouchers(), (QStringList{"CF-20240229-0001 预付款 100 0 0 100 0 | 101 349 100 N 预付款",
                                       "SK-20240229-001 应付付款 249 0 0 249 501 | 101 249 249 Y 应付付款"}));
    EXPECT_EQ(Query(conn(), "SELECT OrderDate FROM AccountOrder WHERE OrderNumber LIKE 'SK-%'")
                  .scalar()
                  .toDateTime()
                  .date(),
              QDate(2024, 2, 28))
        << "the supplier payment is dated as the user chose";

    // The audit succeeds in another user's name; a second audit is refused.
    TPostingOutcome r = AuditPurchaseBill(conn(), kComp, id, "李四", kAllowed, kNow);
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(r.Message, "该采购入库单审核成功！");
    EXPECT_EQ(AuditPurchaseBill(conn(), kComp, id, "李四", kAllowed, kNow).Message,
              "已经审核，不允许重复审核！");
    // While the bill is audited, the refund is refused. The last argument true asks that the
    // advance be given back too.
    r = RefundPurchaseBill(conn(), kComp, id, kUser, kAllowed, kNow, true);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Message, "已经审核，不允许退款，若需要退款，请首先反审,再进行退款！");
    // Withdrawing the audit leaves the state and the amounts as before.
    r = WithdrawPurchaseAudit(conn(), kComp, id, "李四", kAllowed, kNow);
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(r.Message, "该采购入库单已反审！");
    EXPECT_EQ(bill(id), (BillRow{"付讫", 349, 0, "N", "N"}));

    // The refund reverses both payments: -249 from the supplier payment and -100 from the advance.
    // The bill returns to 在制 with all 349 open.
    r = RefundPurchaseBill(conn(), kComp, id, kUser, kAllowed, kNow, true);
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Message, "该采购入库单，退款完成");
    EXPECT_EQ(bill(id), (BillRow{"在制", 0, 349, "N", "N"}));
    EXPECT_EQ(vouchers().mid(2),
              (QStringList{"CF-20240229-0002 应付付款 -249 0 0 -249 501 | 101 -249 -249 Y 采购退款",
                           "CF-20240229-0003 预付款 -100 0 0 -100 501 | 101 -100 -100 Y 采购退款"}))
        << vouchers().join('\n').toStdString();
    // The stock row drops to 0, and stockAsRecomputed confirms that it matches a recount.
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 0) << "a bill back in 在制 no longer counts";
    EXPECT_TRUE(stockAsRecomputed());
    // With nothing paid left, a second refund is refused.
    EXPECT_EQ(RefundPurchaseBill(conn(), kComp, id, kUser, kAllowed, kNow, true).Message,
              "单据没有付款，不允许退款！");
}

TEST_P(TradePostingsTest, ARefundWithoutAdvanceKeepsTheAdvanceAndANewAdvanceAddsToIt) {
    const qint64 id = receipt349();
    ASSERT_TRUE(PrepayPurchaseBill(conn(), kComp, id, kUser, kNow, pay(100)).Done);
    // false keeps the advance: the state is 在制, 100 stays settled and 249 stays open.
    TPostingOutcome r = RefundPurchaseBill(conn(), kComp, id, kUser, kAllowed, kNow, false);
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(bill(id), (BillRow{"在制", 100, 249, "N", "N"}));
    // Only the advance was ever paid, so no refund voucher is written.
    EXPECT_EQ(vouchers().size(), 1) << "nothing paid besides the advance: no refund voucher";
    // 300 is more than the 249 open, so it is refused.
    r = PrepayPurchaseBill(conn(), kComp, id, kUser, kNow, pay(300));
    EXPECT_FALSE(r.Done) << "more than stays open";
    EXPECT_EQ(r.Message, "预付款金额不能超出单据的未付金额！");
    // 100 + 49 = 149 settled and 349 - 149 = 200 open. The advance posts the bill, so it is 入帐
    // again.
    ASSERT_TRUE(PrepayPurchaseBill(conn(), kComp, id, kUser, kNow, pay(49)).Done);
    EXPECT_EQ(bill(id), (BillRow{"入帐", 149, 200, "N", "N"}));
    // An advance needs 在制, so the second one is refused.
    r = PrepayPurchaseBill(conn(), kComp, id, kUser, kNow, pay(1));
    EXPECT_EQ(r.Message, "该采购入库单不是【在制】状态，无法进行\"预付款\"操作！");
    // A bill already 入帐 cannot be paid again, even with a payment of 0.
    r = PayPurchaseReceipt(conn(), kComp, id, kUser, kNow, pay(0));
    EXPECT_EQ(r.Message, "该入库单已经\"付讫\"或\"入帐\"，不允许重复付款！");
}

TEST_P(TradePostingsTest, AWriteOffInALaterMonthCopiesTheBillNegativeAndWritesItsPaymentsBack) {
    const qint64 id = prepaidAndPaid();
    const QDateTime april(QDate(2024, 4, 2), QTime(9, 0));
    refuseLinesBeforeTheirBill();
    // The write-off runs in a later month than the payments.
    const TPostingOutcome r = WriteOffPurchaseReceipt(conn(), kComp, id, kUser, kAllowed, april);
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Message, "该采购入库单，冲销完成");
    // The copy takes a number on the write-off's day, starting that day's counter at 0001.
    EXPECT_EQ(r.Number, "CG-20240402-0001");
    const qint64 copy = copyOf(r.Number);
    ASSERT_NE(copy, 0);
    // The original stays 付讫 and is only marked cancelled. The copy mirrors it with -349 settled.
    EXPECT_EQ(bill(id), (BillRow{"付讫", 349, 0, "N", "Y"}));
    EXPECT_EQ(bill(copy), (BillRow{"付讫", -349, 0, "N", "Y"}));
    EXPECT_EQ(Query(conn(), "SELECT Memo FROM StockOrder WHERE StockOrderID = :ID").bind("ID", id).scalar(),
              "冲销单据【CG-20240402-0001】");
    EXPECT_EQ(Query(conn(), "SELECT SUM(RKAmount) FROM StockOrderItem WHERE StockOrderID = :ID")
                  .bind("ID", copy)
                  .scalar()
                  .toDouble(),
              -10);
    const QString c = QString::number(copy);
    // Both payments are reversed as negative vouchers that point to the copy, not to the original.
    EXPECT_EQ(vouchers().mid(2),
              (QStringList{"CF-20240402-001 应付付款 -249 0 0 -249 501 | " + c + " -249 -249 Y 采购退回冲销",
                           "CF-20240402-002 预付款 -100 0 0 -100 501 | " + c + " -100 -100 Y 采购退回冲销"}))
        << vouchers().join('\n').toStdString();
    // The copy's -10 A takes the receipt's goods back out: 10 - 10 = 0.
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 0) << "the copy takes the goods back out";
    EXPECT_TRUE(stockAsRecomputed());
    EXPECT_EQ(RefundPurchaseBill(conn(), kComp, id, kUser, kAllowed, april, true).Message,
              "已经冲销，不允许退款！");
    // A second write-off gets the same refusal text as a refund.
    EXPECT_EQ(WriteOffPurchaseReceipt(conn(), kComp, id, kUser, kAllowed, april).Message,
              "已经冲销，不允许退款！");
}

TEST_P(TradePostingsTest, CashAndOnAccountPaymentsAndTheirRefusals) {
    // The lines are 226 + 113 = 339, plus freight 10 = 349, paid at once as a cash bill.
    const qint64 cash = tradeBill("采购入库", "现款结算", {{"A", 2, 100, 226}, {"B", 1, 100, 113}}, 10);
    // 300 + 40 = 340 is not the 349 due, so it is refused.
    EXPECT_EQ(PayPurchaseReceipt(conn(), kComp, cash, kUser, kNow, pay(300, 40)).Message,
              "【结算合计】必须与【实付合计】相等！");
    // 300 cash + 49 bank = 349; the voucher shows both accounts and their sum.
    TPostingOutcome r = PayPurchaseReceipt(conn(), kComp, cash, kUser, kNow, pay(300, 49));
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Message, "采购入库付款完成");
    EXPECT_EQ(bill(cash), (BillRow{"付讫", 349, 0, "N", "N"}));
    EXPECT_EQ(vouchers(), (QStringList{"CF-20240229-0001 应付付款 300 49 0 349 0 | 101 349 349 Y 应付付款"}));

    const qint64 onAccount = receipt349();
    // An on-account receipt with an empty payment is only posted (入帐), with no voucher.
    r = PayPurchaseReceipt(conn(), kComp, onAccount, kUser, kNow, TPaymentInfo{});
    ASSERT_TRUE(r.Done);
    EXPECT_EQ(bill(onAccount), (BillRow{"入帐", 0, 349, "N", "N"}));
    EXPECT_EQ(vouchers().size(), 1) << "on account: no voucher";

    const qint64 draft = receipt349();
    const qint64 empty = tradeBill("采购入库", "挂帐结算", {});
    // Bills whose date was emptied after they were written.
    const auto undated = [this](qint64 id) {
        Query(conn(), "UPDATE StockOrder SET StockOrderDate = NULL WHERE StockOrderID = :ID")
            .bind("ID", id)
            .exec();
        return id;
    };
    const qint64 undatedReceipt = undated(receipt349());
    const qint64 undatedSale = undated(tradeBill("销售出库", "挂帐结算", {{"A", 1, 100, 113}}));
    struct Case {
        const char* name;
        std::function<TPostingOutcome()> act;
        QString message;
    };
    const std::vector<Case> cases = {
        {"pay a receipt without its date",
         [&] { return PayPurchaseReceipt(conn(), kComp, undatedReceipt, kUser, kNow, {}); },
         "单据日期不允许为空！"},
        {"post a sale without its date",
         [&] { return PostSalesBill(conn(), kComp, undatedSale, kUser, kNow, {}); }, "单据日期不允许为空！"},
        {"pay a bill without lines",
         [&] { return PayPurchaseReceipt(conn(), kComp, empty, kUser, kNow, {}); }, "不能执行空单操作！"},
        {"audit a draft", [&] { return AuditPurchaseBill(conn(), kComp, draft, kUser, kAllowed, kNow); },
         "该采购入库单还未付款，不允许进行\"审核\"操作！"},
        {"withdraw an audit never made",
         [&] { return WithdrawPurchaseAudit(conn(), kComp, draft, kUser, kAllowed, kNow); },
         "单据未审核，不允许反审！"},
        {"refund a draft",
         [&] { return RefundPurchaseBill(conn(), kComp, draft, kUser, kAllowed, kNow, true); },
         "单据没有付款，不允许退款！"},
        {"prepay a cash bill",
         [&] {
             // The state is set to 在制 so that the style check is the one reached. It is restored
             // afterwards, or the snapshot comparison at the end would fail.
             Query(conn(), "UPDATE StockOrder SET State = '在制' WHERE StockOrderID = :ID")
                 .bind("ID", cash)
                 .exec();
             const TPostingOutcome res = PrepayPurchaseBill(conn(), kComp, cash, kUser, kNow, pay(1));
             Query(conn(), "UPDATE StockOrder SET State = '付讫' WHERE StockOrderID = :ID")
                 .bind("ID", cash)
                 .exec();
             return res;
         },
         "只有【挂帐结算】的采购入库单，才能进行\"预付款\"操作!"},
        {"supplier payment of a draft",
         [&] {
             // A draft is not 入帐, so a supplier payment refuses it.
             return PaySupplierBills(conn(), kComp, {{draft, 10}}, kUser, kNow, kNow.date(), pay(10));
         },
         "单据【" + number(draft) + "】不是挂帐\"入帐\"状态，不允许结算！"},
        {"supplier payment above what is open",
         [&] {
             // 350 is above the 349 open.
             return PaySupplierBills(conn(), kComp, {{onAccount, 350}}, kUser, kNow, kNow.date(), pay(350));
         },
         "单据【" + number(onAccount) + "】的结算金额超出未结金额！"},
        {"supplier payment whose accounts do not add up",
         [&] {
             // The bill's 10 against an account total of 9.
             return PaySupplierBills(conn(), kComp, {{onAccount, 10}}, kUser, kNow, kNow.date(), pay(9));
         },
         "【结算合计】必须与【实付合计】相等！"},
        {"supplier payment of nothing",
         [&] { return PaySupplierBills(conn(), kComp, {}, kUser, kNow, kNow.date(), pay(0)); },
         "请选择需要还款的单据！"},
    };
    // The snapshot is taken after all preparation, so the final comparison covers only the
    // refusals.
    const testsupport::DatabaseSnapshot before(tdb->admin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPostingOutcome res = c.act();
        EXPECT_FALSE(res.Done);
        EXPECT_EQ(res.Message, c.message);
    }
    EXPECT_TRUE(testsupport::DatabaseSnapshot(tdb->admin()) == before);
}

// A bill chosen for a supplier payment or a collection without an amount is a settlement of nothing:
// refused in words, alone or behind a bill with an amount, with no voucher of 0.00 and no bill
// changed. A receipt and a return that offset each other still settle both, for a total of 0.
TEST_P(TradePostingsTest, ASettlementOfNothingIsRefusedAndWritesNothing) {
    // This posted receipt stocks the goods for the sale and is the bill with an amount in the
    // second case.
    const qint64 stocked = tradeBill("采购入库", "挂帐结算", {{"A", 10, 5}});
    ASSERT_TRUE(PayPurchaseReceipt(conn(), kComp, stocked, kUser, kNow, {}).Done);
    const qint64 receipt = receipt349();
    ASSERT_TRUE(PayPurchaseReceipt(conn(), kComp, receipt, kUser, kNow, {}).Done);
    // The sale is 2 × 50 + 5 freight = 105 on account.
    const qint64 sale = tradeBill("销售出库", "挂帐结算", {{"A", 2, 50}}, 5);
    ASSERT_TRUE(PostSalesBill(conn(), kComp, sale, kUser, kNow, {}).Done);
    const QString payNothing = "单据【" + number(receipt) + "】的本次付款金额为0，请输入本次付款金额！";
    const QString collectNothing = "单据【" + number(sale) + "】的欠款金额为0，不能收款！";
    struct Case {
        const char* name;
        std::function<TPostingOutcome()> act;
        QString message;
    };
    const std::vector<Case> cases = {
        {"a supplier payment of one bill without an amount",
         [&] {
             return PaySupplierBills(conn(), kComp, {{receipt, 0}}, kUser, kNow, kNow.date(), pay(0));
         },
         payNothing},
        {"a bill without an amount behind one with an amount",
         [&] {
             return PaySupplierBills(conn(), kComp, {{stocked, 50}, {receipt, 0}}, kUser, kNow, kNow.date(),
                                     pay(50));
         },
         payNothing},
        {"a collection without an amount",
         [&] {
             return CollectSalesBills(conn(), kComp, {{sale, 0}}, kUser, kNow, pay(0));
         },
         collectNothing},
        {"a collection of less than a cent",
         [&] {
             // An amount under a cent counts as nothing.
             return CollectSalesBills(conn(), kComp, {{sale, 0.004}}, kUser, kNow, pay(0));
         },
         collectNothing},
    };
    const testsupport::DatabaseSnapshot before(tdb->admin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPostingOutcome res = c.act();
        EXPECT_FALSE(res.Done);
        // Refused is checked beside Done, and after each case the snapshot diff must be empty.
        EXPECT_TRUE(res.Refused);
        EXPECT_EQ(res.Message, c.message);
        const QStringList diff = testsupport::DatabaseSnapshot(tdb->admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
    }

    // -10 × 34.9 = -349 exactly offsets the receipt.
    const qint64 ret = tradeBill("采购退货", "挂帐结算", {{"A", -10, 34.9}});
    ASSERT_TRUE(PayPurchaseReturn(conn(), kComp, ret, kUser, kNow, {}).Done);
    // 349 - 349 = 0, so pay(0) settles both bills.
    const TPostingOutcome r =
        PaySupplierBills(conn(), kComp, {{receipt, 349}, {ret, -349}}, kUser, kNow, kNow.date(), pay(0));
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(bill(receipt), (BillRow{"付讫", 349, 0, "N", "N"}));
    EXPECT_EQ(bill(ret), (BillRow{"付讫", -349, 0, "N", "N"}));
}

TEST_P(TradePostingsTest, ASupplierPaymentOfTwoBillsThenARefundOfOneGivesBackThatBillsShare) {
    // The receipt is 10 × 50 = 500; the return is -2 × 60 = -120.
    const qint64 receipt = tradeBill("采购入库", "挂帐结算", {{"A", 10, 50}});
    const qint64 ret = tradeBill("采购退货", "挂帐结算", {{"A", -2, 60}});
    // Over-stock is allowed for this test (see the over-stock test); on hand goes from 10 to 10 -
    // 2 = 8.
    setOverStock("Y");
    ASSERT_TRUE(PayPurchaseReceipt(conn(), kComp, receipt, kUser, kNow, {}).Done);
    ASSERT_TRUE(PayPurchaseReturn(conn(), kComp, ret, kUser, kNow, {}).Done);
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 8);
    // 500 - 120 = 380 is paid for the two bills together.
    TPostingOutcome r =
        PaySupplierBills(conn(), kComp, {{receipt, 500}, {ret, -120}}, kUser, kNow, kNow.date(), pay(380));
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(bill(receipt), (BillRow{"付讫", 500, 0, "N", "N"}));
    EXPECT_EQ(bill(ret), (BillRow{"付讫", -120, 0, "N", "N"}));
    const QString rc = QString::number(receipt), rt = QString::number(ret);
    // One SK voucher of 380 carries two items, one per bill, each completed at its own amount.
    EXPECT_EQ(vouchers(),
              (QStringList{"SK-20240229-001 应付付款 380 0 0 380 501 | " + rc + " 500 500 Y 应付付款",
                           "SK-20240229-001 应付付款 380 0 0 380 501 | " + rt + " -120 -120 Y 应付付款"}));
    EXPECT_EQ(Query(conn(), "SELECT Summary FROM AccountOrder").scalar().toString(),
              "向【甲供应商】的【" + number(receipt) + "】等单据付款500.00元");

    // Refunding only the receipt reverses its 500, not the voucher's 380, and leaves the return
    // 付讫.
    r = RefundPurchaseBill(conn(), kComp, receipt, kUser, kAllowed, kNow, false);
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(vouchers().last(),
              "CF-20240229-0001 应付付款 -500 0 0 -500 501 | " + rc + " -500 -500 Y 采购退款")
        << "the receipt's share, not the voucher's 380";
    EXPECT_EQ(bill(receipt), (BillRow{"在制", 0, 500, "N", "N"}));
    EXPECT_EQ(bill(ret), (BillRow{"付讫", -120, 0, "N", "N"}));
}

TEST_P(TradePostingsTest, AReturnIsCheckedForStockPaidInCashAndWrittenOffOnlyOncePosted) {
    const qint64 receipt = tradeBill("采购入库", "挂帐结算", {{"A", 10, 5}});
    ASSERT_TRUE(PayPurchaseReceipt(conn(), kComp, receipt, kUser, kNow, {}).Done);
    // A cash return of 12 A while only 10 are on hand.
    const qint64 ret = tradeBill("采购退货", "现款结算", {{"A", -12, 5}});
    // Before the return is paid, a write-off is refused.
    EXPECT_EQ(WriteOffPurchaseReturn(conn(), kComp, ret, kUser, kAllowed, kNow).Message,
              "单据没有付款，不允许冲销！");

    // The shortage reports demand 12, on hand 10 and 12 - 10 = 2 over.
    const QVector<TStockShortage> shortages = CollectShortages(conn(), kComp, ret);
    ASSERT_EQ(shortages.size(), 1);
    EXPECT_EQ(shortages[0].InvCode, "A");
    EXPECT_DOUBLE_EQ(shortages[0].DemandAmount, 12);
    EXPECT_DOUBLE_EQ(shortages[0].Amount, 10);
    EXPECT_DOUBLE_EQ(shortages[0].SuperAmount, 2);
    // The refused payment lists the shortage, and the bill stays 在制.
    TPostingOutcome r = PayPurchaseReturn(conn(), kComp, ret, kUser, kNow, pay(-60));
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Message, "不允许超库存出库！");
    EXPECT_EQ(r.Shortages.size(), 1);
    EXPECT_EQ(bill(ret).state, "在制");

    // The lines and the header are lowered straight in the tables to -4 A, that is -20, which
    // stock can cover.
    Query(conn(), "UPDATE StockOrderItem SET RKAmount = -4, RKNoTaxTotalSum = -20, RKTaxTotalSum = -20 WHERE "
                  "StockOrderID = :ID")
        .bind("ID", ret)
        .exec();
    Query(conn(), "UPDATE StockOrder SET TaxTotalSum = -20, TotalSum = -20, RemainSum = -20 WHERE "
                  "StockOrderID = :ID")
        .bind("ID", ret)
        .exec();
    r = PayPurchaseReturn(conn(), kComp, ret, kUser, kNow, pay(-20));
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Message, "采购退货付款完成");
    EXPECT_EQ(bill(ret), (BillRow{"付讫", -20, 0, "N", "N"}));
    // 10 - 4 = 6 left on hand.
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 6);

    r = WriteOffPurchaseReturn(conn(), kComp, ret, kUser, kAllowed, kNow);
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Message, "采购退货冲销完成");
    EXPECT_EQ(r.Number, "CT-20240229-0002") << "the return's vouchers and copies share the day's counter";
    const QString c = QString::number(copyOf(r.Number));
    const QString rt = QString::number(ret);
    // The return's payment voucher has partner 0. The copy's voucher reverses it as +20 with
    // partner 501.
    EXPECT_EQ(vouchers(),
              (QStringList{"CT-20240229-001 应付付款 -20 0 0 -20 0 | " + rt + " -20 -20 Y 应付付款",
                           "CT-20240229-003 应付付款 20 0 0 20 501 | " + c + " 20 20 Y 采购退回冲销"}));
    // The copy puts the 4 A back: 6 + 4 = 10.
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 10);
    EXPECT_TRUE(stockAsRecomputed());
    EXPECT_EQ(WriteOffPurchaseReturn(conn(), kComp, ret, kUser, kAllowed, kNow).Message,
              "已经冲销，不允许重复冲销！");
}

TEST_P(TradePostingsTest, SalesOnAccountAreCollectedTogetherAndACashSaleAtOnce) {
    // The 10 A received here cover the three sales.
    ASSERT_TRUE(
        PayPurchaseReceipt(conn(), kComp, tradeBill("采购入库", "挂帐结算", {{"A", 10, 5}}), kUser, kNow, {})
            .Done);
    // The bills are 2 × 50 + 5 = 105, 3 × 40 = 120 and 1 × 80 on cash.
    const qint64 first = tradeBill("销售出库", "挂帐结算", {{"A", 2, 50}}, 5);
    const qint64 second = tradeBill("销售出库", "挂帐结算", {{"A", 3, 40}});
    const qint64 cash = tradeBill("销售出库", "现款结算", {{"A", 1, 80}});
    TPostingOutcome r = PostSalesBill(conn(), kComp, first, kUser, kNow, {});
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Message, "销售出库入帐完成");
    EXPECT_EQ(bill(first), (BillRow{"入帐", 0, 105, "N", "N"}));
    // An advance of 20 posts the second sale: 20 settled, 120 - 20 = 100 open.
    r = PrepaySalesBill(conn(), kComp, second, kUser, kNow, pay(20));
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(bill(second), (BillRow{"入帐", 20, 100, "N", "N"}))
        << "an advance lowers what stays to collect";
    r = PostSalesBill(conn(), kComp, cash, kUser, kNow, pay(80));
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(bill(cash), (BillRow{"收讫", 80, 0, "N", "N"}));
    // 10 - 2 - 3 - 1 = 4 on hand.
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, 4);

    // The cash bill is already 收讫, not 入帐, so the whole collection is refused.
    EXPECT_EQ(CollectSalesBills(conn(), kComp, {{first, 105}, {cash, 0}}, kUser, kNow, pay(105)).Message,
              "单据【" + number(cash) + "】不是挂帐\"入帐\"状态，不允许结算！");
    // 200 + 5 = 205 = 105 + 100. The second bill ends at 20 + 100 = 120 settled.
    r = CollectSalesBills(conn(), kComp, {{first, 105}, {second, 100}}, kUser, kNow, pay(200, 5));
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Message, "销售收款完成");
    EXPECT_EQ(bill(first), (BillRow{"收讫", 105, 0, "N", "N"}));
    EXPECT_EQ(bill(second), (BillRow{"收讫", 120, 0, "N", "N"}));
    const QString f = QString::number(first), s = QString::number(second), c = QString::number(cash);
    // The advance voucher leaves its item uncompleted. The collection is one SK voucher with an
    // item per bill.
    EXPECT_EQ(vouchers(),
              (QStringList{"XS-20240229-001 预收款 20 0 0 20 0 | " + s + " 120 20 N 预收款",
                           "XS-20240229-002 应收收款 80 0 0 80 0 | " + c + " 80 80 Y 应收收款",
                           "SK-20240229-001 应收收款 200 5 0 205 601 | " + f + " 105 105 Y 应收收款",
                           "SK-20240229-001 应收收款 200 5 0 205 601 | " + s + " 100 100 Y 应收收款"}));
    EXPECT_EQ(AuditSalesBill(conn(), kComp, first, kUser, kAllowed, kNow).Message, "该出库单审核成功！");
    EXPECT_EQ(AuditSalesBill(conn(), kComp, first, kUser, kAllowed, kNow).Message,
              "已经审核不允许重复审核！");
    EXPECT_TRUE(stockAsRecomputed());
}

TEST_P(TradePostingsTest, ASaleBeyondStockIsRefusedWhileOverStockIsForbidden) {
    // Nothing is in stock, so selling 2 A exceeds stock.
    const qint64 sale = tradeBill("销售出库", "挂帐结算", {{"A", 2, 50}});
    TPostingOutcome r = PostSalesBill(conn(), kComp, sale, kUser, kNow, {});
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Message, "不允许超库存出库！");
    // An advance posts the sale too, so it meets the same stock check.
    EXPECT_EQ(PrepaySalesBill(conn(), kComp, sale, kUser, kNow, pay(10)).Message, "不允许超库存出库！");
    EXPECT_EQ(bill(sale).state, "在制");
    setOverStock("Y");
    EXPECT_TRUE(PostSalesBill(conn(), kComp, sale, kUser, kNow, {}).Done);
    // Once over-stock is allowed, the sale goes through and leaves -2 on hand.
    EXPECT_DOUBLE_EQ(onHand(11, "A").first, -2);
}

// Audit, reverse audit, refund and write-off check the user's switch themselves, whatever the window
// enabled: without it the step is refused with the switch's text and nothing is written; a
// manager needs no switch.
TEST_P(TradePostingsTest, ReversibleStepsNeedTheUsersSwitchInsideThePosting) {
    // Over-stock keeps stock checks out of the way of the return and the sale prepared below.
    setOverStock("Y");
    const auto audited = [&] {
        const qint64 id = prepaidAndPaid();
        EXPECT_TRUE(AuditPurchaseBill(conn(), kComp, id, kUser, kAllowed, kNow).Done);
        return id;
    };
    const auto returned = [&] {
        const qint64 id = tradeBill("采购退货", "挂帐结算", {{"A", -1, 5}});
        EXPECT_TRUE(PayPurchaseReturn(conn(), kComp, id, kUser, kNow, {}).Done);
        return id;
    };
    const auto sold = [&] {
        const qint64 id = tradeBill("销售出库", "挂帐结算", {{"A", 1, 9}});
        EXPECT_TRUE(PostSalesBill(conn(), kComp, id, kUser, kNow, {}).Done);
        return id;
    };
    // Each copy of kAllowed lacks exactly one switch.
    TBillRights noAudit = kAllowed, noRefund = kAllowed, noReverse = kAllowed;
    noAudit.CanCheckOut = false;
    noRefund.CanRPayMent = false;
    noReverse.CanRCheckOut = false;
    struct Case {
        const char* name;
        std::function<qint64()> prepare;
        std::function<TPostingOutcome(qint64, const TBillRights&)> act;
        TBillRights lacking;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"audit a receipt", [&] { return prepaidAndPaid(); },
         [&](qint64 id, const TBillRights& r) {
             return AuditPurchaseBill(conn(), kComp, id, kUser, r, kNow);
         },
         noAudit, "没有审核的权限"},
        {"audit a sale", sold,
         [&](qint64 id, const TBillRights& r) { return AuditSalesBill(conn(), kComp, id, kUser, r, kNow); },
         noAudit, "没有审核的权限"},
        {"reverse an audit", audited,
         [&](qint64 id, const TBillRights& r) {
             return WithdrawPurchaseAudit(conn(), kComp, id, kUser, r, kNow);
         },
         noReverse, "没有反审的权限"},
        {"refund a receipt", [&] { return prepaidAndPaid(); },
         [&](qint64 id, const TBillRights& r) {
             return RefundPurchaseBill(conn(), kComp, id, kUser, r, kNow, true);
         },
         noRefund, "没有退款的权限"},
        {"write off a receipt", [&] { return prepaidAndPaid(); },
         [&](qint64 id, const TBillRights& r) {
             return WriteOffPurchaseReceipt(conn(), kComp, id, kUser, r, kNow);
         },
         noRefund, "没有退款的权限"},
        {"write off a return", returned,
         [&](qint64 id, const TBillRights& r) {
             return WriteOffPurchaseReturn(conn(), kComp, id, kUser, r, kNow);
         },
         noRefund, "没有退款的权限"},
    };
    // A manager passes with no switch set at all.
    TBillRights manager;
    manager.IsManager = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = c.prepare();
        // The snapshot follows prepare, so the diff covers only the refused step.
        const testsupport::DatabaseSnapshot before(tdb->admin());
        const TPostingOutcome refused = c.act(id, c.lacking);
        EXPECT_FALSE(refused.Done);
        EXPECT_EQ(refused.Message, QString::fromUtf8(c.refusal));
        const QStringList diff = testsupport::DatabaseSnapshot(tdb->admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        const TPostingOutcome done = c.act(id, manager);
        EXPECT_TRUE(done.Done) << done.Message.toStdString();
    }
}

// A fault at each statement of each posting leaves every table and counter as it was; the faultless
// run then does the posting.
TEST_P(TradePostingsTest, AFaultAtAnyStatementOfAnyPostingLeavesEveryTableAsItWas) {
    setOverStock("Y");
    struct Case {
        const char* name;
        std::function<qint64()> prepare;
        std::function<TPostingOutcome(qint64)> act;
        const char* failure;
    };
    const std::vector<Case> cases = {
        {"cash payment",
         [&] {
             return tradeBill("采购入库", "现款结算", {{"A", 2, 5}});
         },
         [&](qint64 id) { return PayPurchaseReceipt(conn(), kComp, id, kUser, kNow, pay(10)); },
         "采购入库付款失败,原因："},
        {"advance", [&] { return receipt349(); },
         [&](qint64 id) { return PrepayPurchaseBill(conn(), kComp, id, kUser, kNow, pay(50)); },
         "预付款失败,原因："},
        {"refund with advance", [&] { return prepaidAndPaid(); },
         [&](qint64 id) { return RefundPurchaseBill(conn(), kComp, id, kUser, kAllowed, kNow, true); },
         "该采购入库单退款失败,原因："},
        {"write-off", [&] { return prepaidAndPaid(); },
         [&](qint64 id) { return WriteOffPurchaseReceipt(conn(), kComp, id, kUser, kAllowed, kNow); },
         "该采购入库单冲销失败,原因："},
        {"supplier payment",
         [&] {
             const qint64 id = receipt349();
             EXPECT_TRUE(PayPurchaseReceipt(conn(), kComp, id, kUser, kNow, {}).Done);
             return id;
         },
         [&](qint64 id) {
             return PaySupplierBills(conn(), kComp, {{id, 349}}, kUser, kNow, kNow.date(), pay(349));
         },
         "采购付款失败,原因："},
        {"cash return",
         [&] {
             return tradeBill("采购退货", "现款结算", {{"A", -1, 5}});
         },
         [&](qint64 id) { return PayPurchaseReturn(conn(), kComp, id, kUser, kNow, pay(-5)); },
         "采购退货付款失败,原因："},
        {"cash sale",
         [&] {
             return tradeBill("销售出库", "现款结算", {{"A", 1, 9}});
         },
         [&](qint64 id) { return PostSalesBill(conn(), kComp, id, kUser, kNow, pay(9)); },
         "销售出库入帐失败,原因："},
        {"collection",
         [&] {
             const qint64 id = tradeBill("销售出库", "挂帐结算", {{"A", 1, 9}});
             EXPECT_TRUE(PostSalesBill(conn(), kComp, id, kUser, kNow, {}).Done);
             return id;
         },
         [&](qint64 id) {
             return CollectSalesBills(conn(), kComp, {{id, 9}}, kUser, kNow, pay(9));
         },
         "销售收款失败,原因："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = c.prepare();
        const BillRow was = bill(id);
        int statements = 0;
        // FailEachStatement counts the statements it ran. More than 2 shows the fault reached
        // several statements.
        const TPostingOutcome r = FailEachStatement([&] { return c.act(id); }, c.failure, &statements);
        EXPECT_TRUE(r.Done) << r.Message.toStdString();
        EXPECT_GT(statements, 2);
        // A changed bill row proves the faultless run did post.
        EXPECT_NE(bill(id), was);
        EXPECT_TRUE(stockAsRecomputed());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TradePostingsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Two desktops settling one bill at the same moment: one succeeds, the other is refused and writes
// nothing.
class TradeRaceTest : public TradePostingsTest {
protected:
    // Runs act on two extra connections. The latch releases both threads together, so the two
    // postings overlap.
    std::pair<TPostingOutcome, TPostingOutcome>
    atOnce(const std::function<TPostingOutcome(db::Connection&)>& act) {
        auto a = tdb->openAnother();
        auto b = tdb->openAnother();
        std::latch start(2);
        TPostingOutcome ra, rb;
        std::thread ta([&] {
            start.arrive_and_wait();
            ra = act(*a);
        });
        std::thread tb([&] {
            start.arrive_and_wait();
            rb = act(*b);
        });
        ta.join();
        tb.join();
        return {ra, rb};
    }
};

TEST_P(TradeRaceTest, TwoDesktopsPayingOneBillCannotBothSucceed) {
    const qint64 id = receipt349();
    ASSERT_TRUE(PayPurchaseReceipt(conn(), kComp, id, kUser, kNow, {}).Done);
    auto [ra, rb] = atOnce([&](db::Connection& c) {
        return PaySupplierBills(c, kComp, {{id, 349}}, kUser, kNow, kNow.date(), pay(349));
    });
    // Exactly one of the two succeeds.
    EXPECT_NE(ra.Done, rb.Done) << ra.Message.toStdString() << " / " << rb.Message.toStdString();
    EXPECT_EQ(bill(id), (BillRow{"付讫", 349, 0, "N", "N"}));
    // Only one payment voucher is written.
    EXPECT_EQ(vouchers().size(), 1);

    const qint64 other = receipt349();
    std::tie(ra, rb) =
        atOnce([&](db::Connection& c) { return PrepayPurchaseBill(c, kComp, other, kUser, kNow, pay(200)); });
    EXPECT_NE(ra.Done, rb.Done) << ra.Message.toStdString() << " / " << rb.Message.toStdString();
    // The 200 is taken once: 349 - 200 = 149 open, and one more voucher.
    EXPECT_EQ(bill(other), (BillRow{"入帐", 200, 149, "N", "N"}));
    EXPECT_EQ(vouchers().size(), 2);
}

// The race runs on each engine as well.
INSTANTIATE_TEST_SUITE_P(Engines, TradeRaceTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
