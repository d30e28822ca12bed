// A shop's day from end to end, through the data modules and postings the windows use: base data, a
// client with a vehicle, a stored-value card issued, paid and topped up, walk-in bills with a work
// order and a requisition, a card bill, a refund and a write-off, a purchase receipt paid, a sale
// collected and a transfer; then the daily turnover, the sales ledger, the business report and the
// stock ledger must agree with the money and goods the steps moved.
#include "AssemblyUtils.h"
#include "BespeakPostings.h"
#include "BusinessReport.h"
#include "CompanyCreator.h"
#include "DailyTurnoverReport.h"
#include "LoginShell.h"
#include "MessageRecorder.h"
#include "OnAccountSettlements.h"
#include "PublicUtils.h"
#include "PurchasePostings.h"
#include "Query.h"
#include "RequisitionPostings.h"
#include "SalesLedgerReport.h"
#include "SalesPostings.h"
#include "SettleBillPostings.h"
#include "StockBillPostings.h"
#include "StockLedgerReport.h"
#include "StockSumCheck.h"
#include "TAssembly.h"
#include "TdmlBespeaks_D.h"
#include "TdmlClient_D.h"
#include "TdmlDept_D.h"
#include "TdmlPurchase_D.h"
#include "TdmlSales_D.h"
#include "TdmlSettleBill_D.h"
#include "TdmlStockBill_D.h"
#include "TdmlStoreRequisition_D.h"
#include "TdmlSupplier_D.h"
#include "TdmlVehicle_D.h"
#include "TdmlVipCardSettleBill_D.h"
#include "TdmlWorkOrder_D.h"
#include "TestDatabase.h"
#include "TopUpPostings.h"
#include "VipCardEditing.h"
#include "VipCardPayments.h"
#include "VipCardRules.h"
#include "VipCardSettleBillPostings.h"
#include "WorkOrderPostings.h"

#include <gtest/gtest.h>

using db::Query;

namespace {

constexpr int kComp = 1000;
const QString kShop = QStringLiteral("0001");
const QString kManager = QStringLiteral("管理员");

TPaymentInfo Cash(double amount) {
    TPaymentInfo p;
    p.PayType1 = QStringLiteral("现金");
    p.PayNumber1 = amount;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}

TPaymentInfo OnAccount() {
    TPaymentInfo p;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}

// Saves what a data module's header holds as its window's 保存 does: the open line first, then the
// header; false when a check refused it.
bool Save(db::ClientDataSet& head) {
    try {
        head.post();
        return head.state() == db::DataSetState::Browse;
    } catch (const db::Abort&) {
        // A field the user must fill: the window would focus it.
        for (const db::FieldDef& d : head.fieldDefs())
            if (d.required && head.fieldByName(d.name).isNull())
                ADD_FAILURE() << "required and empty: " << d.name.toStdString();
        return false;
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.what();
        return false;
    }
}

class ShopDayTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
        // The company as the program's first run makes it, with its demonstration base data.
        CompanyCreator::Options o;
        o.compId = kComp;
        o.companyName = QStringLiteral("演示汽车服务");
        o.password = CompanyCreator::generatePassword();
        o.rolePassword = CompanyCreator::generatePassword();
        o.demoData = true;
        ASSERT_EQ(CompanyCreator(database->admin()).create(o), kComp);
        if (GetParam() == db::Engine::PostgreSQL) { // the company's own role, under row-level security
            db::ConnectionParams params = database->adminParams();
            params.user = CompanyCreator::defaultRoleName(params.database, params.schema, kComp);
            params.password = o.rolePassword;
            company = std::make_unique<db::Connection>();
            company->open(params);
        }
        depot = value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = '0001'").toLongLong();

        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("ADMIN");
        GetAssembly()->UserName = kManager;
        GetAssembly()->Connection = &conn();
        shell.values = {{"DEPTID", kShop},
                        {"DEPTNAME", QStringLiteral("总店")},
                        {"DEPOTID", QString::number(depot)},
                        {"DEPOTNAME", QStringLiteral("总店")}};
        SetShellWindow(&shell);

        settleUser.CompID = kComp;
        settleUser.UserName = kManager;
        settleUser.IsManager = true;
        cardUser.CompID = kComp;
        cardUser.UserID = QStringLiteral("ADMIN");
        cardUser.UserName = kManager;
        cardUser.DeptID = kShop;
        cardUser.Rights.IsManager = true;
        now = conn().serverNow();
        today = now.date();
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
        company.reset();
    }

    db::Connection& conn() { return company ? *company : database->admin(); }
    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        Query q(conn(), sql);
        q.bind("C", kComp);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bind(it.key(), it.value());
        return q.scalar();
    }
    double number(const QString& sql, const QVariantMap& params = {}) {
        return value(sql, params).toDouble();
    }
    double onHand(const QString& invCode, qint64 depotId) {
        return number("SELECT COALESCE(SUM(Amount), 0) FROM StockSum WHERE CompID = :C AND InvCode = :I AND "
                      "DepotID = :D",
                      {{"I", invCode}, {"D", depotId}});
    }
    ReportFilter todayOnly() const {
        ReportFilter f;
        f.From = today;
        f.To = today;
        return f;
    }
    // The money a day's settle bills, cards and top-ups took in, from their vouchers.
    double counterTakings() {
        return number(
            "SELECT COALESCE(SUM(o.PayNumberSum), 0) FROM AccountOrder o WHERE o.CompID = :C AND "
            "NOT EXISTS (SELECT 1 FROM AccountOrderItem i WHERE i.CompID = o.CompID AND i.OrderID = "
            "o.OrderID AND i.BillType IN ('采购结算', '销售结算'))");
    }

    // --- The steps, each through the module a window uses ---

    QString AddShop(const QString& id, const QString& name) {
        TdmlDept_D dm;
        dm.SetConnection(&conn());
        dm.Query();
        dm.qryClientData->append();
        dm.qryClientData->setValue("DeptID", id);
        dm.qryClientData->setValue("DeptName", name);
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return id;
    }
    qint64 AddSupplier(const QString& name) {
        TdmlSupplier_D dm;
        dm.SetConnection(&conn());
        dm.Open();
        dm.qryClientData->append();
        dm.AutoNumber();
        dm.qryClientData->setValue("ClientName", name);
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.qryClientData->value("ClientID").toLongLong();
    }
    qint64 AddClientWithVehicle(const QString& name, const QString& plate) {
        TdmlClient_D clients;
        clients.SetConnection(&conn());
        clients.OpenEmpty();
        clients.qryClientData->append();
        clients.qryClientData->setValue("ClientName", name);
        clients.qryClientData->setValue("MobilePhone", QStringLiteral("13900139000"));
        clients.AssignClientNumber();
        EXPECT_TRUE(Save(*clients.qryClientData)) << lastBox();
        const qint64 clientId = clients.qryClientData->value("ClientID").toLongLong();

        TdmlVehicle_D vehicles;
        vehicles.SetConnection(&conn());
        vehicles.PresetClientID = clientId;
        vehicles.PresetClientName = name;
        vehicles.OpenClientVehicles(clientId);
        vehicles.qryClientData->append();
        vehicles.qryClientData->setValue("VehicleNumber", plate);
        EXPECT_TRUE(Save(*vehicles.qryClientData)) << lastBox();
        return clientId;
    }
    // A walk-in bill of the vehicle with service lines (code) and goods lines (code, quantity).
    qint64 WalkInBill(const QString& plate, const QStringList& services,
                      const std::vector<std::pair<QString, double>>& goods) {
        TdmlSettleBill_D dm;
        dm.SetConnection(&conn());
        dm.OpenNone();
        dm.NewVehicleNumber = plate;
        dm.qryClientData->append();
        for (const QString& s : services) {
            dm.qryClientDetail->append();
            dm.qryClientDetail->setValue("ServiceID", s);
            dm.qryClientDetail->post();
        }
        for (const auto& [code, quantity] : goods) {
            dm.cdsInv->append();
            dm.cdsInv->setValue("InvCode", code);
            dm.cdsInv->setValue("AMount", quantity);
            dm.cdsInv->post();
        }
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.qryClientData->value("BillID").toLongLong();
    }
    qint64 CardBill(const QString& cardNumber, const QStringList& services) {
        TdmlVipCardSettleBill_D dm;
        dm.SetConnection(&conn());
        dm.OpenNone();
        dm.qryClientData->append();
        dm.qryClientData->setValue("CardNumber", cardNumber);
        // What the card bill asks of the user: its adviser and the client's source.
        dm.qryClientData->setValue("PersonID", QStringLiteral("P001"));
        dm.qryClientData->setValue("ClientSource", QStringLiteral("朋友介绍"));
        for (const QString& s : services) {
            dm.qryClientDetail->append();
            dm.qryClientDetail->setValue("ServiceID", s);
            dm.qryClientDetail->post();
        }
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.qryClientData->value("BillID").toLongLong();
    }
    qint64 FirstLine(const char* table, qint64 billId) {
        return value(QStringLiteral("SELECT MIN(BillItemID) FROM %1 WHERE CompID = :C AND BillID = :B")
                         .arg(QLatin1String(table)),
                     {{"B", billId}})
            .toLongLong();
    }
    QString BillNumber(qint64 billId) {
        return value("SELECT BillNumber FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", billId}})
            .toString();
    }
    qint64 WorkOrderFor(qint64 billId, qint64 lineId, const QString& workItem, const QString& worker) {
        TdmlWorkOrder_D dm;
        dm.SetConnection(&conn());
        dm.OpenForSource(billId, BillNumber(billId));
        dm.NewSettleBillID = double(billId);
        dm.NewSettleBillItemID = double(lineId);
        dm.NewBillNumber = BillNumber(billId);
        dm.NewVehicleNumber =
            value("SELECT v.VehicleNumber FROM SettleBill b JOIN Vehicle v ON v.CompID = "
                  "b.CompID AND v.VehicleID = b.VehicleID WHERE b.CompID = :C AND b.BillID = :B",
                  {{"B", billId}})
                .toString();
        dm.NewOrderSource = workorder::kFromSettleBill;
        dm.qryClientData->append();
        dm.qryClientData->setValue("DeptID", kShop);
        dm.qryClientDetail->append();
        dm.qryClientDetail->setValue("WorkServiceID", workItem);
        dm.qryClientDetail->setValue("WorkNumber", 1);
        dm.qryClientDetail->setValue("PersonID", worker);
        dm.qryClientDetail->post();
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.qryClientData->value("OrderID").toLongLong();
    }
    qint64 RequisitionFor(qint64 billId, qint64 lineId, const QString& invCode, double quantity) {
        TdmlStoreRequisition_D dm;
        dm.SetConnection(&conn());
        dm.OpenForLine(billId, lineId, BillNumber(billId));
        dm.NewBillID = double(billId);
        dm.NewBillItemID = double(lineId);
        dm.NewBillNumber = BillNumber(billId);
        dm.NewDeptID = kShop;
        dm.NewDeptName = QStringLiteral("总店");
        dm.NewOrderSource = workorder::kFromSettleBill;
        dm.NewVehicleNumber = QStringLiteral("苏A12345");
        dm.qryClientData->append();
        dm.qryClientData->setValue("DepotID", depot);
        dm.qryClientDetail->append();
        dm.qryClientDetail->setValue("InvCode", invCode);
        dm.qryClientDetail->setValue("CKAmount", quantity);
        dm.qryClientDetail->post();
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.qryClientData->value("StockOrderID").toLongLong();
    }
    // A purchase receipt, sales bill or transfer with one line; returns the bill's StockOrderID.
    template <class Module>
    qint64 TradeBill(Module& dm, const std::function<void(db::ClientDataSet&)>& header,
                     const QString& invCode, const char* quantityField, double quantity, double price) {
        dm.SetConnection(&conn());
        dm.Query();
        dm.qryClientData->append();
        header(*dm.qryClientData);
        dm.qryClientDetail->append();
        dm.qryClientDetail->setValue("InvCode", invCode);
        dm.qryClientDetail->setValue(quantityField, quantity);
        if (price > 0)
            dm.qryClientDetail->setValue("NoTaxPrice", price);
        dm.qryClientDetail->post();
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.qryClientData->value("StockOrderID").toLongLong();
    }

    std::string lastBox() const { return boxes.empty() ? std::string() : boxes.back().text.toStdString(); }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<db::Connection> company;
    LoginShell shell;
    MessageRecorder boxes;
    TSettleBillUser settleUser;
    TCardUser cardUser;
    qint64 depot = 0;
    QDateTime now;
    QDate today;
};

std::string Outcome(const TSettleBillOutcome& o) {
    return o.Message.toStdString();
}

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
    TCardOutcome cardOut = SaveVipCard(conn(), cardUser, card, items, true, false);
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
    TdmlBespeaks_D bespeaks;
    bespeaks.SetConnection(&conn());
    bespeaks.LoginDeptID = kShop;
    bespeaks.LoginDeptName = QStringLiteral("总店");
    bespeaks.Open(todayOnly(), true);
    bespeaks.qryClientData->append();
    bespeaks.qryClientData->setValue("VehicleNumber", QStringLiteral("苏A12345"));
    bespeaks.qryClientData->setValue("BespeakSource", QStringLiteral("电话"));
    ASSERT_TRUE(Save(*bespeaks.qryClientData)) << lastBox();
    const qint64 appointment = bespeaks.CurrentBespeaksID();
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
    TSettleBillOutcome out = ConfirmWorkOrder(conn(), settleUser, order, false, now);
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
    TStockBillResult trade = PayPurchaseReceipt(conn(), kComp, receipt, kManager, now, [] {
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

INSTANTIATE_TEST_SUITE_P(Engines, ShopDayTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
