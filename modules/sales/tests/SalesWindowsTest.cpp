// The sales bill window of the module Retail, opened offscreen as the shell opens it: a bill begun
// with 新增 in the list and written in its editor, with a figure still open in a line's cell at 保存.
#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "MessageRecorder.h"
#include "ModelessCardList.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlTradeBill_D.h"
#include "TestDatabase.h"
#include "TfrmSales.h"
#include "TfrmTradeBill_Edit.h"
#include "TradeBillScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>
#include <vector>

using db::Query;

namespace {

using tradebill::Click;
using tradebill::Lines;
using tradebill::Money;
using tradebill::Shown;

class SalesWindowsTest : public testing::TestWithParam<db::Engine> {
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
        for (const char* sql :
             {"INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 11, '总店仓库')",
              "INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled, DepotID) "
              "VALUES (1, '01', '总店', '', 'Y', 'Y', 'N', 11)",
              "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, StockPrice, SellPrice) "
              "VALUES (1, 'A', '机油', '桶', 5, 8)",
              "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, Disabled) "
              "VALUES (1, 601, 'C001', '乙客户', 'C', 'N')"})
            Query(tdb->conn(), QString::fromUtf8(sql)).exec();
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    // A new sales bill to customer C001 with the bill's discount (优惠), goods A picked at its selling
    // price 8.
    static TfrmTradeBill_Edit& BeginBill(TfrmSales& list, double quantity, double allowance,
                                         bool lineWritten) {
        return tradebill::BeginBill(
            list,
            {601, "C001", "乙客户", "BalanceSum", allowance,
             R"({"Records":[{"InvCode":"A","InvName":"机油","InvUnit":"桶","SellPrice":8}]})", "CKAmount",
             quantity},
            lineWritten);
    }
    // The figures of a bill's line as stored, and of the bill.
    struct LineFigures {
        double quantity, agio, price, taxPrice, amount, taxAmount, taxSum;
    };
    LineFigures StoredLine(qint64 line) {
        Query q(tdb->conn(),
                "SELECT CKAmount, Agio, NoTaxPrice, TaxPrice, CKNoTaxTotalSum, CKTaxTotalSum, TaxSum "
                "FROM StockOrderItem WHERE CompID = 1 AND StockOrderItemID = :ID");
        q.bind("ID", line).exec();
        EXPECT_TRUE(q.next()) << "line " << line;
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()};
    }
    tradebill::BillFigures StoredBill(qint64 bill) { return tradebill::StoredBill(tdb->conn(), bill); }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder boxes;
};

// A figure typed into a line's cell and still open there when 保存 is clicked is written with the
// line's arithmetic (the discount prices the line from its reference price) before the bill is
// totalled: the stored line, the bill's totals after its 优惠 of 2 and the amount still owed
// (剩余金额), and what the editor shows, all follow the typed figure. Goods A are picked at 8 and
// given the quantity 4.
TEST_P(SalesWindowsTest, AFigureLeftInAnOpenLineCellIsSavedWithItsAmountsAndTheAmountOwed) {
    struct Case {
        const char* name;
        bool lineWritten; // else the picked line is still being inserted
        const char* field;
        const char* typed;
        LineFigures line; // stored afterwards
    };
    const Case cases[] = {
        {"quantity of the line just picked", false, "CKAmount", "6", {6, 1, 8, 8, 48, 48, 0}},
        {"quantity", true, "CKAmount", "6", {6, 1, 8, 8, 48, 48, 0}},
        {"price", true, "NoTaxPrice", "7.5", {4, 1, 7.5, 7.5, 30, 30, 0}},
        {"discount", true, "Agio", "0.75", {4, 0.75, 6, 6, 24, 24, 0}},
        {"price with tax", true, "TaxPrice", "9", {4, 1, 9, 9, 36, 36, 0}},
        {"tax rate", true, "Tax", "10", {4, 1, 8, 8.8, 32, 35.2, 3.2}},
    };
    const double allowance = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelessCardList<TfrmSales> list(&shell);
        TfrmTradeBill_Edit& editor = BeginBill(list, 4, allowance, c.lineWritten);
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
        const qint64 line = list.Trade()->qryClientDetail->value("StockOrderItemID").toLongLong();
        ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), QString::fromLatin1(c.field),
                                              QString::fromLatin1(c.typed)));
        boxes.clear();
        Click(editor, "btnSave");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        const LineFigures stored = StoredLine(line);
        EXPECT_NEAR(stored.quantity, c.line.quantity, 1e-9);
        EXPECT_NEAR(stored.agio, c.line.agio, 1e-9);
        EXPECT_NEAR(stored.price, c.line.price, 1e-9);
        EXPECT_NEAR(stored.taxPrice, c.line.taxPrice, 1e-9);
        EXPECT_NEAR(stored.amount, c.line.amount, 1e-9);
        EXPECT_NEAR(stored.taxAmount, c.line.taxAmount, 1e-9);
        EXPECT_NEAR(stored.taxSum, c.line.taxSum, 1e-9);
        const double total = c.line.taxAmount - allowance;
        tradebill::ExpectUnsettled(tdb->conn(), editor,
                                   list.Trade()->qryClientData->value("StockOrderID").toLongLong(),
                                   c.line.amount, c.line.taxAmount, total);
    }
}

// The same bill edited again (修改) with a cell open at each 保存: the stored line and totals follow
// each typed figure; a text the discount or the price cannot take stops the save in words, stays
// in its open cell and writes nothing, and once mended the same 保存 saves it.
TEST_P(SalesWindowsTest, ABillEditedAgainWithACellOpenAtEachSaveIsStoredAsTyped) {
    ModelessCardList<TfrmSales> list(&shell);
    TfrmTradeBill_Edit& editor = BeginBill(list, 4, 0, true);
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
    const qint64 line = list.Trade()->qryClientDetail->value("StockOrderItemID").toLongLong();
    const qint64 bill = list.Trade()->qryClientData->value("StockOrderID").toLongLong();
    const auto storedAmounts = [&] {
        const LineFigures l = StoredLine(line);
        const tradebill::BillFigures b = StoredBill(bill);
        return std::vector<double>{l.quantity, l.price, l.amount, b.total, b.remain};
    };
    ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), "NoTaxPrice", "7.5"));
    Click(editor, "btnSave");
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_EQ(storedAmounts(), (std::vector<double>{4, 7.5, 30, 30, 30}));

    Click(editor, "btnEdit");
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit);
    ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), "CKAmount", "6"));
    Click(editor, "btnSave");
    ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
    EXPECT_EQ(storedAmounts(), (std::vector<double>{6, 7.5, 45, 45, 45}));
    EXPECT_EQ(Shown(editor, "edtRemainSum"), "45.00");

    const struct {
        const char* field;
        const char* refused;
        const char* words;
        const char* mended;
        std::vector<double> stored; // once mended
    } refusals[] = {
        {"NoTaxPrice", "12,34", "【单价】请输入数字", "10", {6, 10, 60, 60, 60}},
        {"Agio", "0,5", "【折扣】请输入数字", "0.5", {6, 4, 24, 24, 24}},
    };
    std::vector<double> before = storedAmounts();
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.field);
        Click(editor, "btnEdit");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit);
        ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), QString::fromLatin1(r.field),
                                              QString::fromLatin1(r.refused)));
        boxes.clear();
        Click(editor, "btnSave");
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text.toStdString(), r.words);
        QLineEdit* cell = testsupport::OpenCell(Lines(editor));
        ASSERT_NE(cell, nullptr) << "the cell stays open";
        EXPECT_EQ(cell->text().toStdString(), r.refused);
        EXPECT_EQ(storedAmounts(), before) << "nothing written";

        cell->selectAll();
        QTest::keyClicks(cell, QString::fromLatin1(r.mended));
        boxes.clear();
        Click(editor, "btnSave");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        EXPECT_EQ(storedAmounts(), r.stored);
        before = r.stored;
    }
    EXPECT_EQ(Shown(editor, "edtTotalSum"), "24.00");
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
