// The purchase report windows opened offscreen: the summary opens the detail for its row, the detail
// keeps to its entry parameters, the payables need both dates and show a supplier's documents.
#include "AssemblyUtils.h"
#include "FakeClientShell.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "QueryDialogCaptions.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TdmlBaseDBExp.h"
#include "TestDatabase.h"
#include "TfrmCX_PaymentOrder.h"
#include "TfrmCX_Purchase.h"
#include "TfrmCX_PurchaseHZ.h"
#include "TfrmPaymentOrders.h"
#include "TfrmPurchase.h"
#include "TfrmPurchaseReturn.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>
#include <memory>

using db::Query;

namespace {

// Each test runs once for each engine listed by testsupport::engines(), on a fresh schema with
// shop 01, goods A and B and suppliers 501 and 502. Two posted receipts dated at the server's
// current time are added, so windows opened on their default period find them at once.
class PurchaseReportWindowsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        // The global assembly carries the company and the connection for the windows, and TearDown
        // clears the connection again.
        GetAssembly()->CompID = 1;
        GetAssembly()->Connection = &tdb->conn();
        shell.values = {{"DEPTID", "01"}, {"USERISMANAGER", "Y"}};
        SetShellWindow(&shell);
        // The database's own clock is used so that the receipts are dated today as the server sees
        // it.
        const QDateTime now = tdb->conn().serverNow();
        Query(tdb->conn(),
              "INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, IsLast) VALUES (1, '01', '总店', "
              "'Y', 'Y')")
            .exec();
        Query(tdb->conn(),
              "INSERT INTO Inventory (CompID, InvCode, InvName) VALUES (1, 'A', '机油'), (1, 'B', '滤芯')")
            .exec();
        Query(tdb->conn(),
              "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType) VALUES "
              "(1, 501, 'S001', '甲供应商', 'S'), (1, 502, 'S002', '乙供应商', 'S')")
            .exec();
        // Today: a receipt of 甲 (goods A and B) and one of 乙 (goods A).
        for (const auto& [id, client, total] : {std::tuple{1, 501, 30.0}, std::tuple{2, 502, 40.0}})
            Query(tdb->conn(),
                  "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
                  "StockOrderType, State, ClientID, TotalSum) VALUES (1, :ID, :N, :D, '01', '采购入库', "
                  "'入帐', :C, "
                  ":T)")
                .bind("ID", id)
                .bind("N", QStringLiteral("CG%1").arg(id))
                .bind("D", now)
                .bind("C", client)
                .bind("T", total)
                .exec();
        // Receipt 1 of supplier 501 gets goods A for 10 and B for 20; receipt 2 of 502 gets A for
        // 40. Every line has a quantity of 1.
        for (const auto& [line, bill, goods, amount] :
             {std::tuple{11, 1, "A", 10.0}, std::tuple{12, 1, "B", 20.0}, std::tuple{21, 2, "A", 40.0}})
            Query(tdb->conn(), "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, "
                               "RKAmount, RKTaxTotalSum) VALUES (1, :L, :B, :G, 1, :A)")
                .bind("L", line)
                .bind("B", bill)
                .bind("G", QString::fromUtf8(goods))
                .bind("A", amount)
                .exec();
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    // Opens a window as the shell does: built on the shell, given empty rights and the given
    // parameters, then initialised, after which its data set already holds rows.
    template <class Window> std::unique_ptr<Window> open(const QString& params = QStringLiteral("{}")) {
        auto w = std::make_unique<Window>(&shell);
        w->SetRightsAndParams(QStringLiteral("{}"), params);
        w->Initialise();
        return w;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    // Records each message box shown while the fixture lives, so a test can read the last text.
    MessageRecorder boxes;
};

// By goods the summary has rows A and B. Index 1 of the grouping list is read as by supplier,
// which again gives two rows, 501 first by supplier code. A double click on it asks the shell for
// the detail function with a blank InvCode and ClientID 501.
TEST_P(PurchaseReportWindowsTest, TheSummaryOpensTheDetailOfItsRowWhichKeepsToIt) {
    auto hz = open<TfrmCX_PurchaseHZ>();
    db::ClientDataSet& rows = *hz->Report->qryClientData;
    ASSERT_EQ(rows.recordCount(), 2) << "today's purchases by goods, at once";
    hz->cbxHZFS->setCurrentIndex(1);
    hz->btnQuery2Click();
    ASSERT_EQ(rows.recordCount(), 2);
    rows.first();
    hz->grdEditDblClick();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 50006);
    const QJsonObject p = QJsonDocument::fromJson(shell.opened[0].second.toUtf8()).object();
    EXPECT_EQ(p.value("InvCode").toString(), "") << "by supplier: every goods item";
    EXPECT_EQ(p.value("ClientID").toString(), "501");

    // The detail opened with those parameters shows 甲's lines of A and B. Then InvCode A with
    // ClientID "0" lifts the supplier restriction, so A's lines of both suppliers show.
    auto detail = open<TfrmCX_Purchase>(shell.opened[0].second);
    EXPECT_EQ(detail->Report->qryClientData->recordCount(), 2) << "甲's two lines";
    detail->SetParams(QStringLiteral(R"({"InvCode":"A","ClientID":"0"})"));
    detail->btnQuery2Click();
    EXPECT_EQ(detail->Report->qryClientData->recordCount(), 2) << "goods A of every supplier";
}

// Focusing supplier 502 and moving to the documents page loads its one receipt, CG2, still open
// for its full 40 because no voucher paid on it.
TEST_P(PurchaseReportWindowsTest, PayablesNeedBothDatesAndDetailTheFocusedSupplier) {
    auto w = open<TfrmCX_PaymentOrder>();
    db::ClientDataSet& rows = *w->Report->qryClientData;
    ASSERT_EQ(rows.recordCount(), 2);
    ASSERT_TRUE(rows.locate("ClientID", 502));
    w->pgc->setCurrentWidget(w->pagPurchase);
    ASSERT_EQ(w->qryClientPurchase->recordCount(), 1);
    EXPECT_EQ(w->qryClientPurchase->value("StockOrderNumber").toString(), "CG2");
    EXPECT_EQ(w->qryClientPurchase->value("RemainSum").toDouble(), 40.0);

    w->pgc->setCurrentWidget(w->pagEdit);
    // A period with no start date is refused in words. A period in 2000 finds no supplier, and
    // over the empty summary the documents page cannot be entered.
    w->cbxOrderDate->SetCustom(QDate(), QDate::currentDate());
    w->btnQuery2Click();
    EXPECT_EQ(boxes.back().text, "日期范围不允许为空！");
    w->cbxOrderDate->SetCustom(QDate(2000, 1, 1), QDate(2000, 1, 2));
    w->btnQuery2Click();
    EXPECT_TRUE(rows.isEmpty());
    w->pgc->setCurrentWidget(w->pagPurchase);
    EXPECT_EQ(w->pgc->currentWidget(), w->pagEdit) << "no documents' tab over an empty summary";
}

// Report data sets' fields have no labels: the query dialog of every window of the module names them
// by the grid's titles.
TEST_P(PurchaseReportWindowsTest, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    // Each window function of the module is paired with its form factory and with one grid title
    // or nullptr for the helper to check the module's query dialogs against.
    querycaptions::ExpectQueryDialogsWithoutColumnNames(
        shell, VT_PROCURE_MODULE,
        {{50003, &CreateForm<TfrmPurchase>, nullptr},
         {50004, &CreateForm<TfrmPurchaseReturn>, nullptr},
         {50005, &CreateForm<TfrmPaymentOrders>, "欠款金额"},
         {50006, &CreateForm<TfrmCX_Purchase>, "商品编码"},
         {50007, &CreateForm<TfrmCX_PurchaseHZ>, "计量单位"},
         {50008, &CreateForm<TfrmCX_PaymentOrder>, "期初余额"}});
}

// Instantiates every test once per engine and names each by testsupport::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PurchaseReportWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
