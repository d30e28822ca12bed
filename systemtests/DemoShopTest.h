/*
 * Builds, for each test, the demonstration company on the engine named by the test parameter and
 * logs the manager into shop 0001, so that data modules find their company, user, shop and depot
 * exactly as in a running program. The connection the helpers use is the company's own role on
 * PostgreSQL and the admin connection on the other engine, and conn() hides the difference. Every
 * step helper drives a data module as its window would: append a header, set the preset fields,
 * append and post lines, then Save. The query helpers bind :C to kComp on every call, so the SQL
 * the tests pass names the company as :C.
 */
#pragma once

// The company a system test works in, made as the program's first run makes it (the demonstration
// base data), on either engine, with the manager logged in; and the steps that write its documents
// through the data modules the windows use.
#include "AssemblyUtils.h"
#include "BespeakPostings.h"
#include "CashPayment.h"
#include "CompanyCreator.h"
#include "FakeModuleForm.h"
#include "LoginShell.h"
#include "MessageRecorder.h"
#include "OnAccountSettlements.h"
#include "PublicUtils.h"
#include "PurchasePostings.h"
#include "Query.h"
#include "ReportFilter.h"
#include "RequisitionPostings.h"
#include "SalesPostings.h"
#include "SettleBillPostings.h"
#include "StockBillPostings.h"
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

namespace shopday {

using db::Query;

// The company id that SetUp asks CompanyCreator to make and that every query helper binds as :C;
// SetUp stops the test if creation answers another id.
constexpr int kComp = 1000;
const QString kShop = QStringLiteral("0001");
const QString kManager = QStringLiteral("管理员");

inline TPaymentInfo Cash(double amount) {
    return CashPayment(amount);
}

// A payment charged to the receivable account and already marked confirmed; it sets no amount, so
// the amount keeps the TPaymentInfo default.
inline TPaymentInfo OnAccount() {
    TPaymentInfo p;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}

// Saves what a data module's header holds as its window's 保存 does: the open line first, then the
// header; false when a check refused it.
inline bool Save(db::ClientDataSet& head) {
    // post() may return without throwing yet leave the set in insert or edit state; only a set
    // back in Browse counts as saved.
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
        // Any other database error is recorded as a test failure with its message, and the save
        // answers false.
        ADD_FAILURE() << e.what();
        return false;
    }
}

// Parameterised by engine, so a derived suite instantiated with testsupport::engines() runs each
// of its tests once per engine, each on a fresh database.
class DemoShopTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
        // Refusals the modules raise are shown as message boxes, which boxes records, so lastBox()
        // can explain a failed Save.
        refusalWindow.showsBoxes = true;
        // The company as the program's first run makes it, with its demonstration base data.
        CompanyCreator::Options o;
        o.compId = kComp;
        o.companyName = QStringLiteral("演示汽车服务");
        o.password = CompanyCreator::generatePassword();
        o.rolePassword = CompanyCreator::generatePassword();
        o.demoData = true;
        ASSERT_EQ(CompanyCreator(database->admin()).create(o), kComp);
        // On PostgreSQL the tests connect as the company's generated role with its own password,
        // so queries run under row-level security as a desktop's would.
        if (GetParam() == db::Engine::PostgreSQL) { // the company's own role, under row-level security
            db::ConnectionParams params = database->adminParams();
            params.user = CompanyCreator::defaultRoleName(params.database, params.schema, kComp);
            params.password = o.rolePassword;
            company = std::make_unique<db::Connection>();
            company->open(params);
            // companyParams is kept in both branches so that AnotherDesktop opens a connection
            // with the same user as conn().
            companyParams = params;
        } else {
            companyParams = database->params();
        }
        // The depot of shop 0001 in the demonstration data; the shell values, onHand callers and
        // requisitions all use it, and it stays 0 if no such row exists.
        depot = value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = '0001'").toLongLong();

        // The global assembly carries the company, user and connection that the data modules read;
        // it points at conn(), so it is valid only while this fixture's connection lives.
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("ADMIN");
        GetAssembly()->UserName = kManager;
        GetAssembly()->Connection = &conn();
        // The shell window answers these keys with the shop and depot of the logged-in user, the
        // way the login would fill them.
        shell.values = {{"DEPTID", kShop},
                        {"DEPTNAME", QStringLiteral("总店")},
                        {"DEPOTID", QString::number(depot)},
                        {"DEPOTNAME", QStringLiteral("总店")}};
        SetShellWindow(&shell);

        // Two user records for the two posting families: settle bill postings take settleUser, and
        // card postings take cardUser, which also carries the shop.
        settleUser.CompID = kComp;
        settleUser.UserName = kManager;
        settleUser.IsManager = true;
        cardUser.CompID = kComp;
        cardUser.UserID = QStringLiteral("ADMIN");
        cardUser.UserName = kManager;
        cardUser.DeptID = kShop;
        cardUser.Rights.IsManager = true;
        // The clock is read from the database server, so documents dated now fall on the same day
        // as the server's own timestamps; todayOnly and new cards use its date.
        now = conn().serverNow();
        today = now.date();
    }
    void TearDown() override {
        // The shell and the assembly's connection pointer are cleared before the company
        // connection is destroyed, so no global is left pointing at a closed connection.
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
        company.reset();
    }

    db::Connection& conn() { return company ? *company : database->admin(); }
    // A second desktop of the company: its own connection to the same database.
    std::unique_ptr<db::Connection> AnotherDesktop() const {
        auto desktop = std::make_unique<db::Connection>();
        desktop->open(companyParams);
        return desktop;
    }
    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        Query q(conn(), sql);
        q.bind("C", kComp);
        q.bindAll(params);
        return q.scalar();
    }
    // A null result, such as SUM over no rows, converts to 0.
    double number(const QString& sql, const QVariantMap& params = {}) {
        return value(sql, params).toDouble();
    }
    double onHand(const QString& invCode, qint64 depotId) {
        // COALESCE makes a goods item with no stock row in that depot read as 0 instead of null.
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
        // A voucher with any line settling a purchase or a sale is left out, so a day of one card
        // payment of 500 and one supplier payment of 200 answers 500.
        return number(
            "SELECT COALESCE(SUM(o.PayNumberSum), 0) FROM AccountOrder o WHERE o.CompID = :C AND "
            "NOT EXISTS (SELECT 1 FROM AccountOrderItem i WHERE i.CompID = o.CompID AND i.OrderID = "
            "o.OrderID AND i.BillType IN ('采购结算', '销售结算'))");
    }

    // --- The steps, each through the module a window uses ---

    QString AddShop(const QString& id, const QString& name) {
        // Answers the id it was given instead of reading it back from the saved row.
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
        // AutoNumber runs on the freshly appended row, before the name is set and before Save.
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
        // The client number is assigned after the name and phone are set; the new ClientID is read
        // only after Save has written the row.
        clients.AssignClientNumber();
        EXPECT_TRUE(Save(*clients.qryClientData)) << lastBox();
        const qint64 clientId = clients.qryClientData->value("ClientID").toLongLong();

        TdmlVehicle_D vehicles;
        vehicles.SetConnection(&conn());
        // The vehicle module is preset with the client, so the appended vehicle belongs to the
        // client just saved.
        vehicles.PresetClientID = clientId;
        vehicles.PresetClientName = name;
        vehicles.OpenClientVehicles(clientId);
        vehicles.qryClientData->append();
        vehicles.qryClientData->setValue("VehicleNumber", plate);
        EXPECT_TRUE(Save(*vehicles.qryClientData)) << lastBox();
        return clientId;
    }
    // An appointment of the vehicle booked by telephone in the manager's shop.
    qint64 BookAppointment(const QString& plate) {
        TdmlBespeaks_D dm;
        return BookAppointment(dm, plate);
    }
    // The same in the appointments' data module dm, which keeps it.
    qint64 BookAppointment(TdmlBespeaks_D& dm, const QString& plate) {
        dm.SetConnection(&conn());
        dm.LoginDeptID = kShop;
        dm.LoginDeptName = QStringLiteral("总店");
        // Opens the appointments of today only, and the appended appointment takes its shop from
        // LoginDeptID and LoginDeptName.
        dm.Open(todayOnly(), true);
        dm.qryClientData->append();
        dm.qryClientData->setValue("VehicleNumber", plate);
        dm.qryClientData->setValue("BespeakSource", QStringLiteral("电话"));
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.CurrentBespeaksID();
    }
    // A walk-in bill of the vehicle with service lines (code) and goods lines (code, quantity); each
    // such step also has a form that writes into a data module the caller keeps, as an editor does.
    qint64 WalkInBill(const QString& plate, const QStringList& services,
                      const std::vector<std::pair<QString, double>>& goods) {
        TdmlSettleBill_D dm;
        return WalkInBill(dm, plate, services, goods);
    }
    qint64 WalkInBill(TdmlSettleBill_D& dm, const QString& plate, const QStringList& services,
                      const std::vector<std::pair<QString, double>>& goods) {
        dm.SetConnection(&conn());
        // Opened with no bill loaded; the plate is given before the header is appended, and each
        // service and goods line is posted on its own before the header is saved.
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
            // The goods line's quantity field is spelled AMount, as the data set names it.
            dm.cdsInv->setValue("AMount", quantity);
            dm.cdsInv->post();
        }
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        // BillID is read after Save; when the save was refused the value is whatever the unsaved
        // row holds.
        return dm.qryClientData->value("BillID").toLongLong();
    }
    qint64 CardBill(const QString& cardNumber, const QStringList& services,
                    const std::vector<std::pair<QString, double>>& goods = {}) {
        TdmlVipCardSettleBill_D dm;
        return CardBill(dm, cardNumber, services, goods);
    }
    qint64 CardBill(TdmlVipCardSettleBill_D& dm, const QString& cardNumber, const QStringList& services,
                    const std::vector<std::pair<QString, double>>& goods = {}) {
        dm.SetConnection(&conn());
        dm.OpenNone();
        dm.qryClientData->append();
        // Besides the card number, the card bill needs an adviser and a client source; P001 and
        // the source come from the demonstration data.
        dm.qryClientData->setValue("CardNumber", cardNumber);
        // What the card bill asks of the user: its adviser and the client's source.
        dm.qryClientData->setValue("PersonID", QStringLiteral("P001"));
        dm.qryClientData->setValue("ClientSource", QStringLiteral("朋友介绍"));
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
    qint64 FirstLine(const char* table, qint64 billId) {
        // The table name is formatted into the SQL text, so callers pass fixed table names; MIN
        // gives the lowest line id, which is the first line written.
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
        return WorkOrderFor(dm, billId, lineId, workItem, worker);
    }
    qint64 WorkOrderFor(TdmlWorkOrder_D& dm, qint64 billId, qint64 lineId, const QString& workItem,
                        const QString& worker) {
        dm.SetConnection(&conn());
        // The work order is opened for its source bill and given the bill's id, line, number and
        // plate, so it is written as a work order raised from a settle bill.
        dm.OpenForSource(billId, BillNumber(billId));
        dm.NewSettleBillID = double(billId);
        dm.NewSettleBillItemID = double(lineId);
        dm.NewBillNumber = BillNumber(billId);
        // The plate is read through the bill's vehicle, so the work order names the vehicle the
        // bill was written for.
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
        return RequisitionFor(dm, billId, lineId, invCode, quantity);
    }
    qint64 RequisitionFor(TdmlStoreRequisition_D& dm, qint64 billId, qint64 lineId, const QString& invCode,
                          double quantity) {
        dm.SetConnection(&conn());
        // The requisition is tied to one settle bill line; its plate is always 苏A12345, whatever
        // vehicle the bill is for.
        dm.OpenForLine(billId, lineId, BillNumber(billId));
        dm.NewBillID = double(billId);
        dm.NewBillItemID = double(lineId);
        dm.NewBillNumber = BillNumber(billId);
        dm.NewDeptID = kShop;
        dm.NewDeptName = QStringLiteral("总店");
        dm.NewOrderSource = workorder::kFromSettleBill;
        dm.NewVehicleNumber = QStringLiteral("苏A12345");
        dm.qryClientData->append();
        // The goods leave from the shop's depot found in SetUp.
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
        // A price of zero or below leaves NoTaxPrice as the module fills it in, for example from
        // the goods item's own price.
        if (price > 0)
            dm.qryClientDetail->setValue("NoTaxPrice", price);
        dm.qryClientDetail->post();
        EXPECT_TRUE(Save(*dm.qryClientData)) << lastBox();
        return dm.qryClientData->value("StockOrderID").toLongLong();
    }

    // A stored-value card of the demonstration type K01 (500) for the vehicle, paid in cash.
    TVipCard PaidCard(const QString& number, const QString& plate) {
        // The card takes the K01 type's items, is saved, and is then paid 500 in cash with default
        // payment settings, so it earns no points on payment.
        TVipCard card = NewVipCard(conn(), cardUser, today);
        QVector<TVipCardItem> items = ApplyCardType(conn(), kComp, QStringLiteral("K01"), card, now);
        card.CardNumber = number;
        SetCardVehicle(conn(), kComp, card, plate);
        TPostingOutcome out = SaveVipCard(conn(), cardUser, card, items, true, false);
        EXPECT_TRUE(out.Done) << out.Message.toStdString();
        out = PostCardPayment(conn(), cardUser, TCardPaymentSettings(), card.CardID, Cash(500), now);
        EXPECT_TRUE(out.Done) << out.Message.toStdString();
        return card;
    }

    // An empty string when no box was shown, so a failure message stays blank instead of throwing.
    std::string lastBox() const { return boxes.empty() ? std::string() : boxes.back().text.toStdString(); }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<db::Connection> company;
    db::ConnectionParams companyParams;
    LoginShell shell;
    MessageRecorder boxes;
    // The window of a data module that a test gives it: its refusals are shown in boxes, as a
    // window shows them (and no box may show while a transaction is open).
    FakeModuleForm refusalWindow;
    TSettleBillUser settleUser;
    TCardUser cardUser;
    qint64 depot = 0;
    QDateTime now;
    QDate today;
};

// Only the outcome's message, for streaming after an EXPECT on Done.
inline std::string Outcome(const TPostingOutcome& o) {
    return o.Message.toStdString();
}

} // namespace shopday
