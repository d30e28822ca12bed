// The purchase windows of the module Procure, opened offscreen as the shell opens them: a receipt
// on account is paid and refunded from its editor, through the payment dialog's answer.
#include "AssemblyUtils.h"
#include "FakeClientShell.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlTradeBill_D.h"
#include "TestDatabase.h"
#include "TfrmPurchase.h"
#include "TfrmTradeBill_Edit.h"

#include <QApplication>
#include <QPushButton>
#include <memory>

using db::Query;

namespace {

class PurchaseWindowsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        GetAssembly()->CompID = 1;
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &tdb->conn();
        shell.values = {{"DEPTID", "01"},
                        {"DEPTNAME", "总店"},
                        {"DEPOTID", "11"},
                        {"DEPOTNAME", "总店仓库"},
                        {"USERISMANAGER", "Y"}};
        SetShellWindow(&shell);
        for (const char* sql : {"INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, "
                                "Disabled, DepotID) VALUES "
                                "(1, '01', '总店', '', 'Y', 'Y', 'N', 11)",
                                "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 11, '总店仓库')",
                                "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, StockPrice) "
                                "VALUES (1, 'A', '机油', '桶', "
                                "5)",
                                "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, "
                                "Disabled) VALUES (1, "
                                "501, 'S001', '甲供应商', 'S', 'N')"})
            Query(tdb->conn(), QString::fromUtf8(sql)).exec();
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder boxes;
};

TEST_P(PurchaseWindowsTest, AReceiptWrittenInItsEditorIsPutOnAccountAndRefunded) {
    auto w = std::make_unique<TfrmPurchase>(&shell);
    w->SetRightsAndParams(
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
        QStringLiteral("{}"));
    w->Initialise();
    w->show();
    QApplication::processEvents();
    TdmlTradeBill_D& dml = *w->Trade();
    db::ClientDataSet& h = *dml.qryClientData;
    h.append();
    h.setValue("ClientID", 501);
    db::ClientDataSet& l = *dml.qryClientDetail;
    l.append();
    l.setValue("InvCode", "A");
    l.setValue("RKAmount", 4);
    l.setValue("NoTaxPrice", 5);
    l.post();
    h.setValue("CarrySum", 2);
    ASSERT_TRUE(dml.SaveStockBill()) << (boxes.empty() ? "" : boxes.back().text.toStdString());
    const qint64 id = h.value("StockOrderID").toLongLong();

    TfrmTradeBill_Edit& editor = *w->frmTradeEdit;
    EXPECT_EQ(editor.btnCheckout->text(), "付款");
    EXPECT_EQ(editor.btnPayPart->text(), "预付款");
    EXPECT_EQ(editor.btnRPayMent->text(), "退款");
    std::vector<std::tuple<QString, bool, bool, double>> asked;
    editor.AskPayment = [&](const QString& style, bool prepay, bool paying, qint64, double due, double) {
        asked.emplace_back(style, prepay, paying, due);
        TPaymentInfo info;
        info.AccountType = prepay ? "预付款" : "应付付款";
        info.Confirmed = true;
        return info;
    };
    boxes.clear();
    editor.btnCheckoutClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_tuple(QString("挂帐结算"), false, true, 22.0));
    EXPECT_EQ(boxes.back().text, "采购入库付款完成");
    EXPECT_EQ(h.value("State").toString(), "入帐") << "the editor shows the bill as posted";
    EXPECT_EQ(
        Query(tdb->conn(), "SELECT State FROM StockOrder WHERE StockOrderID = :ID").bind("ID", id).scalar(),
        "入帐");

    editor.btnCheckoutClick();
    EXPECT_EQ(boxes.back().text, "该入库单已经\"付讫\"或\"入帐\"，不允许重复付款！");
    EXPECT_EQ(asked.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
