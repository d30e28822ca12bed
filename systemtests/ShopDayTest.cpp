// A shop's day from end to end, through the data modules and postings the windows use: base data, a
// client with a vehicle, a stored-value card issued, paid and topped up, walk-in bills with a work
// order and a requisition, a card bill, a refund and a write-off, a purchase receipt paid, a sale
// collected and a transfer; then the daily turnover, the sales ledger, the business report and the
// stock ledger must agree with the money and goods the steps moved.
#include "BusinessReport.h"
#include "DailyTurnoverReport.h"
#include "DemoShopTest.h"
#include "DictUtils.h"
#include "SalesLedgerReport.h"
#include "StatementFault.h"
#include "StockLedgerReport.h"
#include "StockSumCheck.h"
#include "TStockConfirmPosting.h"
#include "TdmlMaintainProxy_D.h"
#include "TdmlPurchaseReturn_D.h"
#include "TdmlSystemSet_D.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace shopday;

class ShopDayTest : public DemoShopTest {};

TEST_P(ShopDayTest, TheReportsAgreeWithWhatTheDayMoved) {
    // Base data of the day: a second shop with its depot, a supplier, a new client with a vehicle.
    // The demonstration company brings a branch with its depot and a supplier of its own.
    const qint64 demoBranchDepot =
        value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = '0002'").toLongLong();
    EXPECT_NE(demoBranchDepot, 0);
    EXPECT_NE(demoBranchDepot, depot);
    EXPECT_EQ(value("SELECT count(*) FROM Client WHERE CompID = :C AND ClientType = 'S'").toInt(), 1);
    AddShop(QStringLiteral("0003"), QStringLiteral("城东店"));
    const qint64 branchDepot =
        value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = '0003'").toLongLong();
    ASSERT_NE(branchDepot, 0);
    ASSERT_NE(branchDepot, depot);
    ASSERT_NE(branchDepot, demoBranchDepot);
    const qint64 supplier = AddSupplier(QStringLiteral("华南汽配"));
    const qint64 client = AddClientWithVehicle(QStringLiteral("李女士"), QStringLiteral("苏B54321"));
    ASSERT_NE(supplier, 0);
    ASSERT_NE(client, 0);
    ASSERT_FALSE(conn().inTransaction());

    // A stored-value card of the demonstration type K01 (500), paid in cash, then topped up by 300.
    TVipCard card = NewVipCard(conn(), cardUser, today);
    QVector<TVipCardItem> items = ApplyCardType(conn(), kComp, QStringLiteral("K01"), card, now);
    card.CardNumber = QStringLiteral("V0001");
    SetCardVehicle(conn(), kComp, card, QStringLiteral("苏B54321"));
    ASSERT_EQ(card.ClientID, client);
    TPostingOutcome cardOut = SaveVipCard(conn(), cardUser, card, items, true, false);
    ASSERT_TRUE(cardOut.Done) << cardOut.Message.toStdString();
    const TCardPaymentSettings cardSettings;
    cardOut = PostCardPayment(conn(), cardUser, cardSettings, card.CardID, Cash(500), now);
    ASSERT_TRUE(cardOut.Done) << cardOut.Message.toStdString();
    TTopUp topUp = PrepareTopUp(conn(), cardUser, card.CardID, today);
    topUp.FillSum = 300;
    topUp.PaySum = 300;
    cardOut = PostTopUp(conn(), cardUser, cardSettings, topUp, Cash(300), now);
    ASSERT_TRUE(cardOut.Done) << cardOut.Message.toStdString();
    const auto cardBalance = [&] {
        return number("SELECT RemainTotalSum FROM VipCard WHERE CompID = :C AND CardID = :ID",
                      {{"ID", card.CardID}});
    };
    EXPECT_DOUBLE_EQ(cardBalance(), 800);

    ASSERT_FALSE(conn().inTransaction());
    // The regular client books by telephone; his appointment becomes the walk-in bill below.
    const qint64 appointment = BookAppointment(QStringLiteral("苏A12345"));
    ASSERT_NE(appointment, 0);
    const auto appointmentState = [&] { return LoadBespeakState(conn(), kComp, appointment); };
    EXPECT_EQ(appointmentState(), QStringLiteral("预约"));

    // A walk-in bill: a small service (80) with its work order and the filter it needs, one oil (260).
    const qint64 service =
        WalkInBill(QStringLiteral("苏A12345"), {QStringLiteral("S003")}, {{QStringLiteral("G001"), 1}});
    EXPECT_DOUBLE_EQ(
        number("SELECT TotalMoney FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", service}}), 340);
    TBespeakUser bespeakUser;
    bespeakUser.CompID = kComp;
    bespeakUser.UserID = QStringLiteral("ADMIN");
    bespeakUser.UserName = kManager;
    ASSERT_TRUE(MarkBespeakWorked(conn(), bespeakUser, appointment, TBespeakAction::SettleBill).Done);
    EXPECT_EQ(appointmentState(), QStringLiteral("已施工"));
    const qint64 line = FirstLine("SettleService", service);
    const qint64 order = WorkOrderFor(service, line, QStringLiteral("W002"), QStringLiteral("P001"));
    const qint64 requisition = RequisitionFor(service, line, QStringLiteral("G002"), 1);
    ASSERT_TRUE(IssueRequisition(conn(), settleUser, requisition, now).Done);
    TPostingOutcome out = ConfirmWorkOrder(conn(), settleUser, order, false, now);
    ASSERT_TRUE(out.Done) << Outcome(out);
    out = PaySettleBill(conn(), settleUser, service, Cash(340), false, now);
    ASSERT_TRUE(out.Done) << Outcome(out);

    // A card bill drawing a wax (120) from the card.
    const qint64 cardBill = CardBill(QStringLiteral("V0001"), {QStringLiteral("S002")});
    out = PayVipCardSettleBill(conn(), settleUser, cardBill, Cash(0), false, TCardWindow::Editor, now);
    ASSERT_TRUE(out.Done) << Outcome(out);
    EXPECT_DOUBLE_EQ(cardBalance(), 680);

    // A wash paid and refunded; wipers paid and written off.
    const qint64 refunded = WalkInBill(QStringLiteral("苏A12345"), {QStringLiteral("S001")}, {});
    ASSERT_TRUE(PaySettleBill(conn(), settleUser, refunded, Cash(30), false, now).Done);
    out = RefundSettleBill(conn(), settleUser, refunded, false, true, now);
    ASSERT_TRUE(out.Done) << Outcome(out);
    const qint64 writtenOff = WalkInBill(QStringLiteral("苏A12345"), {}, {{QStringLiteral("G003"), 1}});
    ASSERT_TRUE(PaySettleBill(conn(), settleUser, writtenOff, Cash(90), false, now).Done);
    out = WriteOffSettleBill(conn(), settleUser, writtenOff, now);
    ASSERT_TRUE(out.Done) << Outcome(out);

    // Five wipers bought at 40 and paid; two oils sold on account at 260 and collected; five
    // filters moved to the branch.
    TdmlPurchase_D purchase;
    const qint64 receipt = TradeBill(
        purchase,
        [&](db::ClientDataSet& h) {
            h.setValue("ClientID", supplier);
            h.setValue("Style", QStringLiteral("现款结算"));
        },
        QStringLiteral("G003"), "RKAmount", 5, 40);
    TPostingOutcome trade = PayPurchaseReceipt(conn(), kComp, receipt, kManager, now, [] {
        TPaymentInfo p = Cash(200);
        p.AccountType = QStringLiteral("应付付款");
        return p;
    }());
    ASSERT_TRUE(trade.Done) << trade.Message.toStdString();
    TdmlSales_D sales;
    const qint64 sale = TradeBill(
        sales, [&](db::ClientDataSet& h) { h.setValue("ClientID", client); }, QStringLiteral("G001"),
        "CKAmount", 2, 260);
    trade = PostSalesBill(conn(), kComp, sale, kManager, now, OnAccount());
    ASSERT_TRUE(trade.Done) << trade.Message.toStdString();
    TBillSettlement settlement;
    settlement.StockOrderID = sale;
    settlement.Amount = 520;
    trade = CollectSalesBills(conn(), kComp, {settlement}, kManager, now, Cash(520));
    ASSERT_TRUE(trade.Done) << trade.Message.toStdString();
    TdmlStockBill_D transferModule(QStringLiteral("调拨出库"));
    const qint64 transfer = TradeBill(
        transferModule,
        [&](db::ClientDataSet& h) {
            h.setValue("DeptID", kShop);
            h.setValue("DepotID", depot);
            h.setValue("InDepotID", branchDepot);
        },
        QStringLiteral("G002"), "CKAmount", 5, 0);
    trade = PostStockBill(conn(), kComp, transfer, kManager, now);
    ASSERT_TRUE(trade.Done) << trade.Message.toStdString();

    // The goods where they must be: opening 20 oils, 30 filters, 10 wipers.
    EXPECT_DOUBLE_EQ(onHand("G001", depot), 20 - 1 - 2);
    EXPECT_DOUBLE_EQ(onHand("G002", depot), 30 - 1 - 5);
    EXPECT_DOUBLE_EQ(onHand("G002", branchDepot), 5);
    EXPECT_DOUBLE_EQ(onHand("G003", depot), 10 - 1 + 1 + 5);
    EXPECT_TRUE(testsupport::SameStock(testsupport::RecomputeStockSum(database->admin()),
                                       testsupport::StoredStockSum(database->admin())));

    // The daily turnover: card 500, top-up 300, the service bill 340; the refund and the write-off
    // net to nothing; the card bill is card consumption, not cash.
    const double takings = 500 + 300 + 340;
    EXPECT_DOUBLE_EQ(counterTakings(), takings);
    DailyTurnoverOptions turnover;
    turnover.CompID = kComp;
    turnover.TempID = NewTempID(conn(), kComp);
    turnover.Filter = todayOnly();
    turnover.TotalsBelow = true;
    QVector<QVariantMap> rows;
    RunDailyTurnover(conn(), turnover, [&](const ReportStatement& s) { rows = ReadReportRows(conn(), s); });
    std::map<QString, double> summary;
    for (const QVariantMap& r : rows)
        if (r.value("px").toInt() > 1)
            summary[r.value("deptname").toString()] += r.value("paidmoney").toDouble();
    EXPECT_DOUBLE_EQ(summary[QStringLiteral("支付方式总合计")], takings);
    EXPECT_DOUBLE_EQ(summary[QStringLiteral("现金")], takings);
    EXPECT_DOUBLE_EQ(summary[QStringLiteral("客户办卡")], 500);
    EXPECT_DOUBLE_EQ(summary[QStringLiteral("客户充值")], 300);
    EXPECT_DOUBLE_EQ(summary[QStringLiteral("客户消费")], 340);
    EXPECT_DOUBLE_EQ(summary[QStringLiteral("金额卡消费")], 120);

    // The business report: the day's card sales, top-ups, card bills and walk-in bills of the shop.
    BusinessReportOptions business;
    business.CompID = kComp;
    business.Filter = todayOnly();
    rows = ReadReportRows(conn(), BusinessReportStatement(conn().dialect(), business));
    ASSERT_EQ(rows.size(), 1);
    // A card topped up on the day of its sale: the sale and the top-up are each counted once.
    for (const auto& [column, expected] : std::vector<std::pair<const char*, double>>{{"paymoney", 500},
                                                                                      {"fillmoney", 300},
                                                                                      {"cardbillmoney", 120},
                                                                                      {"lsbillmoney", 340},
                                                                                      {"totalsum", 1260}}) {
        SCOPED_TRACE(column);
        EXPECT_DOUBLE_EQ(rows.front().value(QLatin1String(column)).toDouble(), expected);
    }

    // The sales ledger: the items sold and paid today, cards and top-ups, add up to the money taken
    // (the wax drawn from the card was taken when the card was sold).
    SalesLedgerOptions ledger;
    ledger.CompID = kComp;
    ledger.TempID = NewTempID(conn(), kComp);
    ledger.Filter = todayOnly();
    RunSalesLedger(conn(), ledger, [&](const ReportStatement& s) { rows = ReadReportRows(conn(), s); });
    double ledgerTotal = 0;
    for (const QVariantMap& r : rows)
        if (r.value("px").toInt() == 1)
            ledgerTotal += r.value("ipaidmoney").toDouble();
    EXPECT_DOUBLE_EQ(ledgerTotal, takings);

    // The stock ledger of the day: each goods item's movements are the documents' lines, and the
    // closing quantity is the stock on hand.
    StockLedgerOptions stock;
    stock.CompID = kComp;
    stock.Filter = todayOnly();
    rows = ReadReportRows(conn(), StockLedgerStatement(conn().dialect(), stock));
    int checked = 0;
    for (const QVariantMap& r : rows) {
        const QString inv = r.value("invcode").toString();
        const qint64 d = r.value("depotid").toLongLong();
        if (inv.isEmpty())
            continue;
        SCOPED_TRACE((inv + QLatin1Char('@') + QString::number(d)).toStdString());
        EXPECT_DOUBLE_EQ(r.value("qmsl").toDouble(), onHand(inv, d));
        ++checked;
    }
    EXPECT_EQ(checked, 4); // three goods in the main depot, the filters in the branch
}

// Values no posting takes, handed to the postings and saves below the windows (as another program
// or a damaged screen value would): each is refused with its text, and every row of the database,
// counters included, stays as it was. One bound for every kind of document: finite amounts and
// quantities, money within 1e12, quantities within 1e9, dates of 1900 to 2099, texts within their
// columns; the stock on hand within the same bounds; a line quantity of every kind of document above
// zero (a count zero or more, a purchase return's below zero), at the line's save and again inside
// the posting when another program stored it.
TEST_P(ShopDayTest, ValuesNoPostingTakesAreRefusedAndChangeNothing) {
    const qint64 client = AddClientWithVehicle(QStringLiteral("李女士"), QStringLiteral("苏B54321"));
    const TVipCard card = PaidCard(QStringLiteral("V0001"), QStringLiteral("苏B54321"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString longMemo(1 << 20, QLatin1Char('x'));

    const auto quickStock = [&](bool in, double amount, const QDate& date, const QString& memo) {
        TStockConfirmPosting p;
        p.CompID = kComp;
        p.InvCode = QStringLiteral("G001");
        p.Price = 10;
        p.Operator = QStringLiteral("ADMIN");
        p.IsStockIn = in;
        p.StockOrderType = in ? QStringLiteral("其它入库") : QStringLiteral("其它出库");
        p.Amount = amount;
        p.StockDate = date;
        p.DeptID = kShop;
        p.DepotID = depot;
        p.Memo = memo;
        p.Now = now;
        if (const QString refusal = p.CheckEntries(); !refusal.isEmpty())
            return refusal;
        const QStringList errors = p.Post(conn());
        return errors.isEmpty() ? QString() : p.FailureText(errors);
    };
    // The top-up's number is drawn when its dialog opens, before the posting.
    const TTopUp prepared = PrepareTopUp(conn(), cardUser, card.CardID, today);
    const auto topUp = [&](double amount) {
        TTopUp t = prepared;
        t.FillSum = amount;
        t.PaySum = amount;
        return PostTopUp(conn(), cardUser, TCardPaymentSettings(), t, Cash(amount), now).Message;
    };
    // An other stock-in bill saved as its editor saves it: the bill save path. The bill's number is
    // drawn when it is added, before the save; a refused save names the field (its first line).
    TdmlStockBill_D bills(QStringLiteral("其它入库"));
    bills.SetConnection(&conn());
    bills.Query();
    bills.qryClientData->append();
    bills.qryClientData->setValue("DeptID", kShop);
    bills.qryClientData->setValue("DepotID", depot);
    bills.qryClientDetail->append();
    bills.qryClientDetail->setValue("InvCode", QStringLiteral("G001"));
    bills.qryClientDetail->setValue("RKAmount", 1);
    bills.qryClientDetail->setValue("NoTaxPrice", 10);
    bills.qryClientDetail->post();
    // Saves a bill as its editor saves it after its first line was changed: the line, then the
    // header. A refused save answers the check's refusal or the error's first line, the field named.
    const auto saveChanged = [&](auto& dm, const std::vector<std::pair<const char*, double>>& line,
                                 const QString& memo) {
        try {
            if (!dm.qryClientDetail->isEditing())
                dm.qryClientDetail->edit();
            for (const auto& [field, number] : line)
                dm.qryClientDetail->setValue(field, number);
            dm.qryClientDetail->post();
            if (!dm.qryClientData->isEditing())
                dm.qryClientData->edit();
            dm.qryClientData->setValue("Memo", memo);
            dm.qryClientData->post();
            return QString::fromStdString(lastBox());
        } catch (const db::Error& e) {
            return e.text().section(QStringLiteral("\r\n"), 0, 0);
        } catch (const db::Abort&) {
            return dm.TakeRefusal().text;
        }
    };
    const auto otherIn = [&](double quantity, const QString& memo) {
        return saveChanged(bills, {{"RKAmount", quantity}}, memo);
    };

    // A walk-in bill waiting for its money; a sale on account waiting to be collected; a purchase
    // receipt waiting to be paid; a sales bill in the making, saved as its editor saves it.
    const qint64 walkIn = WalkInBill(QStringLiteral("苏A12345"), {QStringLiteral("S001")}, {});
    const auto paySettleBill = [&](double amount) {
        return PaySettleBill(conn(), settleUser, walkIn, Cash(amount), false, now).Message;
    };
    TdmlSales_D posted;
    const qint64 sale = TradeBill(
        posted, [&](db::ClientDataSet& h) { h.setValue("ClientID", client); }, QStringLiteral("G001"),
        "CKAmount", 1, 260);
    EXPECT_TRUE(PostSalesBill(conn(), kComp, sale, kManager, now, OnAccount()).Done);
    const QString saleNumber =
        value("SELECT StockOrderNumber FROM StockOrder WHERE CompID = :C AND StockOrderID = :S",
              {{"S", sale}})
            .toString();
    const auto collect = [&](double amount) {
        TBillSettlement settlement;
        settlement.StockOrderID = sale;
        settlement.Amount = amount;
        return CollectSalesBills(conn(), kComp, {settlement}, kManager, now, Cash(amount)).Message;
    };
    TdmlPurchase_D purchase;
    const qint64 receipt = TradeBill(
        purchase,
        [&](db::ClientDataSet& h) {
            h.setValue("ClientID", AddSupplier(QStringLiteral("华南汽配")));
            h.setValue("Style", QStringLiteral("现款结算"));
        },
        QStringLiteral("G003"), "RKAmount", 5, 40);
    const auto payReceipt = [&](double amount) {
        TPaymentInfo p = Cash(amount);
        p.AccountType = QStringLiteral("应付付款");
        return PayPurchaseReceipt(conn(), kComp, receipt, kManager, now, p).Message;
    };
    TdmlSales_D drafted;
    TradeBill(
        drafted, [&](db::ClientDataSet& h) { h.setValue("ClientID", client); }, QStringLiteral("G001"),
        "CKAmount", 1, 260);
    const auto saleLine = [&](double quantity, double price) {
        return saveChanged(drafted, {{"CKAmount", quantity}, {"NoTaxPrice", price}}, {});
    };

    // A document in the making with one sound line, as its editor holds it; a case changes the line
    // as the editor would and answers the check's refusal, or empty when the line was taken. The
    // line's ID is drawn when it is added, before the cases.
    const auto soundLine = [&](TdmlBaseBDODataModule& dm, db::ClientDataSet& lines,
                               const std::vector<std::pair<QString, QVariant>>& values) {
        try {
            lines.append();
            for (const auto& [field, value] : values)
                lines.setValue(field, value);
            lines.post();
        } catch (const db::Abort&) {
            ADD_FAILURE() << dm.TakeRefusal().text.toStdString();
        }
    };
    const auto changeLine = [&](TdmlBaseBDODataModule& dm, db::ClientDataSet& lines,
                                const std::vector<std::pair<QString, QVariant>>& values) {
        try {
            lines.first();
            lines.edit();
            for (const auto& [field, value] : values)
                lines.setValue(field, value);
            lines.post();
            return QString();
        } catch (const db::Abort&) {
            lines.cancel();
            return dm.TakeRefusal().text;
        }
    };
    const auto stockBill = [&](const char* type) {
        auto dm = std::make_unique<TdmlStockBill_D>(QString::fromUtf8(type));
        dm->SetConnection(&conn());
        dm->Query();
        dm->qryClientData->append();
        dm->qryClientData->setValue("DeptID", kShop);
        dm->qryClientData->setValue("DepotID", depot);
        if (QString::fromUtf8(type) == kTransferOutType)
            dm->qryClientData->setValue(
                "InDepotID", value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = '0002'"));
        return dm;
    };
    const auto opening = stockBill("期初库存");
    const auto otherOut = stockBill("其它出库");
    const auto transferOut = stockBill("调拨出库");
    const auto adjustment = stockBill("库存调价");
    const auto count = stockBill("库存盘点");
    // The column that holds a stock bill's line quantity.
    const auto quantityColumn = [&](const TdmlStockBill_D& dm) {
        return &dm == opening.get()                                ? QStringLiteral("RKAmount")
               : &dm == otherOut.get() || &dm == transferOut.get() ? QStringLiteral("CKAmount")
                                                                   : QStringLiteral("Amount");
    };
    for (TdmlStockBill_D* dm :
         {opening.get(), otherOut.get(), transferOut.get(), adjustment.get(), count.get()})
        soundLine(*dm, *dm->qryClientDetail,
                  {{"InvCode", QStringLiteral("G001")}, {quantityColumn(*dm), 1}, {"NoTaxPrice", 10}});
    const auto stockLine = [&](TdmlStockBill_D& dm, double quantity) {
        return changeLine(dm, *dm.qryClientDetail, {{quantityColumn(dm), quantity}});
    };
    const qint64 supplier = AddSupplier(QStringLiteral("城西汽配"));
    TdmlPurchase_D receiving;
    receiving.SetConnection(&conn());
    receiving.Query();
    receiving.qryClientData->append();
    receiving.qryClientData->setValue("ClientID", supplier);
    TdmlPurchaseReturn_D returning;
    returning.SetConnection(&conn());
    returning.Query();
    returning.qryClientData->append();
    returning.qryClientData->setValue("ClientID", supplier);
    returning.qryClientData->setValue("DeptID", kShop);
    returning.qryClientData->setValue("DepotID", depot);
    TdmlSettleBill_D walkInEditor;
    walkInEditor.SetConnection(&conn());
    walkInEditor.OpenNone();
    walkInEditor.NewVehicleNumber = QStringLiteral("苏A12345");
    walkInEditor.qryClientData->append();
    TdmlVipCardSettleBill_D cardEditor;
    cardEditor.SetConnection(&conn());
    cardEditor.OpenNone();
    cardEditor.qryClientData->append();
    cardEditor.qryClientData->setValue("CardNumber", QStringLiteral("V0001"));
    const qint64 serviceLine = FirstLine("SettleService", walkIn);
    TdmlStoreRequisition_D requisitionEditor;
    requisitionEditor.SetConnection(&conn());
    requisitionEditor.OpenForLine(walkIn, serviceLine, BillNumber(walkIn));
    requisitionEditor.qryClientData->append();
    requisitionEditor.qryClientData->setValue("DepotID", depot);
    TdmlWorkOrder_D workOrderEditor;
    workOrderEditor.SetConnection(&conn());
    workOrderEditor.OpenForSource(walkIn, BillNumber(walkIn));
    workOrderEditor.qryClientData->append();
    workOrderEditor.qryClientData->setValue("DeptID", kShop);
    TdmlMaintainProxy_D commission;
    commission.SetConnection(&conn());
    commission.OpenOrders(QStringLiteral(" AND 1 <> 1"), {});
    commission.qryClientData->append();
    soundLine(receiving, *receiving.qryClientDetail, {{"InvCode", "G003"}, {"RKAmount", 1}});
    soundLine(returning, *returning.qryClientDetail, {{"InvCode", "G003"}, {"RKAmount", -1}});
    soundLine(walkInEditor, *walkInEditor.cdsInv, {{"InvCode", "G001"}, {"AMount", 1}});
    soundLine(walkInEditor, *walkInEditor.qryClientOther,
              {{"OtherService", QStringLiteral("拖车")}, {"AMount", 1}, {"Price", 50}});
    soundLine(cardEditor, *cardEditor.cdsInv, {{"InvCode", "G001"}, {"AMount", 1}});
    soundLine(requisitionEditor, *requisitionEditor.qryClientDetail, {{"InvCode", "G002"}, {"CKAmount", 1}});
    soundLine(workOrderEditor, *workOrderEditor.qryClientDetail,
              {{"WorkServiceID", "W002"}, {"WorkNumber", 1}, {"PersonID", "P001"}});
    soundLine(commission, *commission.qryClientInv, {{"IntakePIInvCode", "G001"}, {"IntakePIAMount", 1}});
    soundLine(commission, *commission.qryClientOther,
              {{"IntakePOService", QStringLiteral("拖车")}, {"IntakePOMount", 1}});

    // Documents stored with sound lines whose quantity another program then turned around: the
    // posting refuses them from what the database holds.
    const auto storedLine = [&](const char* table, const char* column, const char* key, qint64 id,
                                double quantity) {
        Query(database->admin(), QStringLiteral("UPDATE %1 SET %2 = :Q WHERE CompID = :C AND %3 = :ID")
                                     .arg(QLatin1String(table), QLatin1String(column), QLatin1String(key)))
            .bind("Q", quantity)
            .bind("C", kComp)
            .bind("ID", id)
            .exec();
    };
    TdmlStockBill_D countModule(QStringLiteral("库存盘点"));
    const auto stockBillHeader = [&](db::ClientDataSet& h) {
        h.setValue("DeptID", kShop);
        h.setValue("DepotID", depot);
    };
    const qint64 storedCount =
        TradeBill(countModule, stockBillHeader, QStringLiteral("G001"), "Amount", 5, 10);
    TdmlStockBill_D otherOutModule(QStringLiteral("其它出库"));
    const qint64 storedOtherOut =
        TradeBill(otherOutModule, stockBillHeader, QStringLiteral("G001"), "CKAmount", 1, 10);
    TdmlSales_D salesModule;
    const qint64 storedSale = TradeBill(
        salesModule, [&](db::ClientDataSet& h) { h.setValue("ClientID", client); }, QStringLiteral("G001"),
        "CKAmount", 1, 260);
    TdmlPurchase_D purchaseModule;
    const qint64 storedReceipt = TradeBill(
        purchaseModule,
        [&](db::ClientDataSet& h) {
            h.setValue("ClientID", supplier);
            h.setValue("Style", QStringLiteral("挂帐结算"));
        },
        QStringLiteral("G003"), "RKAmount", 5, 40);
    const qint64 goodsBill = WalkInBill(QStringLiteral("苏A12345"), {}, {{QStringLiteral("G001"), 1}});
    const double goodsBillPaid =
        number("SELECT PaidMoney FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", goodsBill}});
    const qint64 storedRequisition = RequisitionFor(walkIn, serviceLine, QStringLiteral("G002"), 1);
    const qint64 storedWorkOrder =
        WorkOrderFor(walkIn, serviceLine, QStringLiteral("W002"), QStringLiteral("P001"));
    const QString workOrderNumber =
        value("SELECT OrderNumber FROM WorkOrder WHERE CompID = :C AND OrderID = :O",
              {{"O", storedWorkOrder}})
            .toString();

    const struct {
        const char* name;
        std::function<QString()> run;
        QString refusal;
        std::function<void()> before = {}; // what another program wrote before, outside the snapshot
    } cases[] = {
        {"quick stock-in of -500", [&] { return quickStock(true, -500, today, {}); }, "入库数量必须大于零！"},
        {"quick stock-out of -500", [&] { return quickStock(false, -500, today, {}); },
         "出库数量必须大于零！"},
        {"quick stock-in of NaN", [&] { return quickStock(true, nan, today, {}); }, "入库数量必须大于零！"},
        {"quick stock-in of 1e20", [&] { return quickStock(true, 1e20, today, {}); },
         "入库失败，原因：【入库数量】数值超出范围"},
        {"quick stock-in of infinity", [&] { return quickStock(true, inf, today, {}); },
         "入库失败，原因：【入库数量】数值超出范围"},
        {"quick stock-in dated 9999-12-31", [&] { return quickStock(true, 2, QDate(9999, 12, 31), {}); },
         "入库失败，原因：【单据日期】日期超出范围（1900-01-01至2099-12-31）"},
        {"quick stock-in with a 1 MB remark", [&] { return quickStock(true, 2, today, longMemo); },
         "入库失败，原因：【备注】内容太长"},
        {"top-up of NaN", [&] { return topUp(nan); }, "【付款合计】必须与【实收合计】相等！"},
        {"top-up of infinity", [&] { return topUp(inf); }, "【付款合计】必须与【实收合计】相等！"},
        {"top-up of 1e20", [&] { return topUp(1e20); }, "充值失败，原因：【充值金额】数值超出范围"},
        {"top-up of -1.5e12", [&] { return topUp(-1.5e12); }, "充值失败，原因：【充值金额】数值超出范围"},
        {"other stock-in bill of NaN", [&] { return otherIn(nan, {}); }, "数量必须大于零！"},
        {"other stock-in bill of 2e9", [&] { return otherIn(2e9, {}); }, "【数量】数值超出范围"},
        {"other stock-in bill with a 251-character remark",
         [&] { return otherIn(1, QString(251, QLatin1Char('x'))); }, "【备注】内容太长"},
        {"walk-in bill paid with NaN", [&] { return paySettleBill(nan); },
         "【付款合计】必须与【实收合计】相等！"},
        {"walk-in bill paid with 1e20", [&] { return paySettleBill(1e20); },
         "【付款合计】必须与【实收合计】相等！"},
        {"sale collected for 1e20", [&] { return collect(1e20); },
         QStringLiteral("单据【%1】的结算金额超出未结金额！").arg(saleNumber)},
        {"sale collected for infinity", [&] { return collect(inf); }, "【结算合计】必须与【实收合计】相等！"},
        {"purchase receipt paid with 1e20", [&] { return payReceipt(1e20); },
         "【结算合计】必须与【实付合计】相等！"},
        {"other stock-in bill of -500", [&] { return otherIn(-500, {}); }, "数量必须大于零！"},
        {"sales bill line of 2e9", [&] { return saleLine(2e9, 260); }, "【出库数量】数值超出范围"},
        {"sales bill line priced 1e13", [&] { return saleLine(1, 1e13); }, "【总金额】数值超出范围"},
        {"quick stock-in of 0", [&] { return quickStock(true, 0, today, {}); }, "入库数量不允许为零！"},
        {"other stock-in bill of 0", [&] { return otherIn(0, {}); }, "数量与金额不允许都为零！"},
        {"opening stock line of -1", [&] { return stockLine(*opening, -1); }, "数量必须大于零！"},
        {"other stock-out line of -500", [&] { return stockLine(*otherOut, -500); }, "数量必须大于零！"},
        {"transfer line of -5", [&] { return stockLine(*transferOut, -5); }, "数量必须大于零！"},
        {"transfer line of 0", [&] { return stockLine(*transferOut, 0); }, "数量必须大于零！"},
        {"price adjustment line of 0", [&] { return stockLine(*adjustment, 0); }, "数量必须大于零！"},
        {"stock count line of -500", [&] { return stockLine(*count, -500); }, "数量不允许小于零！"},
        {"purchase receipt line of -5",
         [&] {
             return changeLine(receiving, *receiving.qryClientDetail, {{"RKAmount", -5}});
         },
         "数量必须大于零！"},
        {"purchase receipt line of 0",
         [&] {
             return changeLine(receiving, *receiving.qryClientDetail, {{"RKAmount", 0}});
         },
         "数量必须大于零！"},
        {"purchase return line of +5",
         [&] {
             return changeLine(returning, *returning.qryClientDetail, {{"RKAmount", 5}});
         },
         "数量必须小于零！"},
        {"sales bill line of -1", [&] { return saleLine(-1, 260); }, "数量必须大于零！"},
        {"sales bill line of 0", [&] { return saleLine(0, 260); }, "数量必须大于零！"},
        {"walk-in goods line of -5",
         [&] {
             return changeLine(walkInEditor, *walkInEditor.cdsInv, {{"AMount", -5}});
         },
         "数量必须大于零！"},
        {"walk-in goods line of 0",
         [&] {
             return changeLine(walkInEditor, *walkInEditor.cdsInv, {{"AMount", 0}});
         },
         "数量必须大于零！"},
        {"walk-in extra-charge line of -1",
         [&] {
             return changeLine(walkInEditor, *walkInEditor.qryClientOther, {{"AMount", -1}});
         },
         "数量必须大于零！"},
        {"card bill goods line of -5",
         [&] {
             return changeLine(cardEditor, *cardEditor.cdsInv, {{"AMount", -5}});
         },
         "数量必须大于零！"},
        {"requisition line of -5",
         [&] {
             return changeLine(requisitionEditor, *requisitionEditor.qryClientDetail, {{"CKAmount", -5}});
         },
         "数量必须大于零！"},
        {"work order line of 0",
         [&] {
             return changeLine(workOrderEditor, *workOrderEditor.qryClientDetail, {{"WorkNumber", 0}});
         },
         "数量必须大于零！"},
        {"work order line of -1",
         [&] {
             return changeLine(workOrderEditor, *workOrderEditor.qryClientDetail, {{"WorkNumber", -1}});
         },
         "数量必须大于零！"},
        {"commission material line of -1",
         [&] {
             return changeLine(commission, *commission.qryClientInv, {{"IntakePIAMount", -1}});
         },
         "数量必须大于零！"},
        {"commission extra-charge line of 0",
         [&] {
             return changeLine(commission, *commission.qryClientOther, {{"IntakePOMount", 0}});
         },
         "数量必须大于零！"},
        {"stock count stored at -500, posted",
         [&] { return PostStockBill(conn(), kComp, storedCount, kManager, now).Message; },
         "数量不允许小于零！",
         [&] { storedLine("StockOrderItem", "Amount", "StockOrderID", storedCount, -500); }},
        {"other stock-out stored at -500, posted",
         [&] { return PostStockBill(conn(), kComp, storedOtherOut, kManager, now).Message; },
         "数量必须大于零！",
         [&] { storedLine("StockOrderItem", "CKAmount", "StockOrderID", storedOtherOut, -500); }},
        {"sales bill stored at -1, posted",
         [&] { return PostSalesBill(conn(), kComp, storedSale, kManager, now, OnAccount()).Message; },
         "数量必须大于零！",
         [&] { storedLine("StockOrderItem", "CKAmount", "StockOrderID", storedSale, -1); }},
        {"purchase receipt stored at -5, paid",
         [&] { return PayPurchaseReceipt(conn(), kComp, storedReceipt, kManager, now, OnAccount()).Message; },
         "数量必须大于零！",
         [&] { storedLine("StockOrderItem", "RKAmount", "StockOrderID", storedReceipt, -5); }},
        {"walk-in goods line stored at -5, paid",
         [&] {
             return PaySettleBill(conn(), settleUser, goodsBill, Cash(goodsBillPaid), false, now).Message;
         },
         "数量必须大于零！", [&] { storedLine("SettleInv", "AMount", "BillID", goodsBill, -5); }},
        {"requisition stored at -5, issued",
         [&] { return IssueRequisition(conn(), settleUser, storedRequisition, now).Message; },
         "出库失败,原因：数量必须大于零！",
         [&] { storedLine("StockOrderItem", "CKAmount", "StockOrderID", storedRequisition, -5); }},
        {"work order stored at 0, confirmed",
         [&] { return ConfirmWorkOrder(conn(), settleUser, storedWorkOrder, false, now).Message; },
         QStringLiteral("施工单【%1】确认失败！\n数量必须大于零！").arg(workOrderNumber),
         [&] { storedLine("WorkOrderItem", "WorkNumber", "OrderID", storedWorkOrder, 0); }},
        // The stock on hand keeps the bounds of a line: a second 9e8 would hold 1.8e9.
        {"a second quick stock-in of 9e8", [&] { return quickStock(true, 9e8, today, {}); },
         "入库失败，原因：【库存数量】数值超出范围",
         [&] { EXPECT_EQ(quickStock(true, 9e8, today, {}), QString()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before();
        const testsupport::DatabaseSnapshot before(database->admin());
        EXPECT_EQ(c.run(), c.refusal);
        const testsupport::DatabaseSnapshot after(database->admin());
        EXPECT_TRUE(after == before) << after.differences(before).join('\n').toStdString();
        EXPECT_FALSE(conn().inTransaction());
    }
    // The same postings with sound values go through.
    EXPECT_EQ(quickStock(true, 2, today, QStringLiteral("补货")), QString());
    EXPECT_TRUE(topUp(300).startsWith(QStringLiteral("会员卡【V0001")));
}

// The demonstration company pays a purchase in cash from the accounts its payment dialog lists, with
// an invoice type of its own list, and has subjects for every kind of expense bill.
TEST_P(ShopDayTest, TheDemonstrationCompanyPaysAPurchaseFromItsOwnAccounts) {
    const ChoiceList accounts = DictChoices(conn(), kComp, QStringLiteral("结算帐户"), true);
    ASSERT_FALSE(accounts.Items.isEmpty()) << "付款确认 lists the company's accounts";
    const ChoiceList invoices = DictChoices(conn(), kComp, QStringLiteral("发票类型"), false);
    EXPECT_TRUE(invoices.Items.contains(NewVipCard(conn(), cardUser, today).InvoiceType))
        << "the card sale's default invoice type is in the list";
    for (const char* sort : {"费用科目", "其它支出科目", "其它收入科目"})
        EXPECT_FALSE(DictChoices(conn(), kComp, QString::fromUtf8(sort), false).Items.isEmpty()) << sort;

    const qint64 supplier =
        value("SELECT ClientID FROM Client WHERE CompID = :C AND ClientType = 'S'").toLongLong();
    ASSERT_NE(supplier, 0);
    TdmlPurchase_D purchase;
    const qint64 receipt = TradeBill(
        purchase,
        [&](db::ClientDataSet& h) {
            h.setValue("ClientID", supplier);
            h.setValue("Style", QStringLiteral("现款结算"));
            h.setValue("InvoiceTyoe", invoices.Items.first());
        },
        QStringLiteral("G003"), "RKAmount", 2, 40);
    ASSERT_NE(receipt, 0);
    TPaymentInfo paid;
    paid.PayType1 = accounts.Items.first();
    paid.PayNumber1 = 80;
    paid.AccountType = QStringLiteral("应付付款");
    paid.Confirmed = true;
    const TPostingOutcome out = PayPurchaseReceipt(conn(), kComp, receipt, kManager, now, paid);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_DOUBLE_EQ(
        number("SELECT RemainSum FROM StockOrder WHERE CompID = :C AND StockOrderID = :S", {{"S", receipt}}),
        0);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(PayNumber1) FROM AccountOrder WHERE CompID = :C AND PayType1 = :P",
                            {{"P", accounts.Items.first()}}),
                     80);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("G003"), depot), 12);
}

// A new company earns points when a card is paid or topped up; switched in its settings to points
// on consumption, a card bill paid afterwards earns them at the rate it set.
TEST_P(ShopDayTest, ACompanySwitchedToPointsOnConsumptionEarnsThemOnACardBill) {
    TdmlSystemSet_D settings;
    settings.SetConnection(&conn());
    std::optional<TdmlSystemSet_D::SystemParams> p = settings.LoadSystemParams();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->BusinessType, QStringLiteral("项目为主"));
    EXPECT_EQ(p->IntegralType, QStringLiteral("充值"));
    const auto points = [&](qint64 cardId) {
        return number("SELECT COALESCE(TotalIntegral, 0) FROM VipCard WHERE CompID = :C AND CardID = :ID",
                      {{"ID", cardId}});
    };
    const auto paidMoney = [&](qint64 billId) {
        return number("SELECT PaidMoney FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", billId}});
    };
    // The card type is marked to earn points.
    Query(conn(), QStringLiteral("UPDATE Card SET SCIntegral = 'Y' WHERE CompID = :C AND CardID = 'K01'"))
        .bind("C", kComp)
        .exec();
    const TVipCard card = PaidCard(QStringLiteral("V0001"), QStringLiteral("苏A12345"));
    const double afterSale = points(card.CardID);
    const qint64 before = CardBill(card.CardNumber, {QStringLiteral("S002")});
    TPostingOutcome out =
        PayVipCardSettleBill(conn(), settleUser, before, OnAccount(), false, TCardWindow::Editor, now);
    ASSERT_TRUE(out.Done) << Outcome(out);
    ASSERT_GT(paidMoney(before), 0);
    EXPECT_DOUBLE_EQ(points(card.CardID), afterSale)
        << "no points on consumption while they come with top-ups";

    p->IntegralType = QStringLiteral("消费");
    p->GenIntegral = 2;
    settings.SaveSystemParams(*p);
    EXPECT_EQ(value("SELECT IntegralType FROM SystemParam WHERE CompID = :C").toString(),
              QStringLiteral("消费"));
    const qint64 after = CardBill(card.CardNumber, {QStringLiteral("S002")});
    out = PayVipCardSettleBill(conn(), settleUser, after, OnAccount(), false, TCardWindow::Editor, now);
    ASSERT_TRUE(out.Done) << Outcome(out);
    EXPECT_DOUBLE_EQ(points(card.CardID) - afterSale, 2 * paidMoney(after));
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM IntegralOrder WHERE CompID = :C AND CodeID = :B", {{"B", after}}).toInt(),
        1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopDayTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
