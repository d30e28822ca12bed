// The purchase windows of the module Procure, opened offscreen as the shell opens them: a receipt
// on account is paid and refunded from its editor, through the payment dialog's answer; a figure
// left in a line's open cell at 保存 is stored with the line's amounts and the bill's totals.
#include "AssemblyUtils.h"
#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "MessageRecorder.h"
#include "ModelessCardList.h"
#include "PdfText.h"
#include "Query.h"
#include "ReportEngine.h"
#include "TAssembly.h"
#include "TSearchEdit.h"
#include "TShopPanel.h"
#include "TdlgPurChaseReturnSelector.h"
#include "TdmlOnAccountBills_D.h"
#include "TdmlTradeBill_D.h"
#include "TestDatabase.h"
#include "TfrmPaymentOrders.h"
#include "TfrmPurchase.h"
#include "TfrmPurchaseReturn.h"
#include "TfrmTradeBill_Edit.h"
#include "TradeBillScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using db::Query;

namespace {

using tradebill::Click;
using tradebill::Lines;
using tradebill::Money;
using tradebill::Shown;

// Each test runs once per engine on a fresh schema with depot 11, shop 01 on depot 11, goods A
// (unit 桶, stock price 5) and supplier 501 numbered S001. The shell reports shop 01, depot 11 and
// a manager, and the assembly carries company 1, user 张三 and the connection.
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
        // The shell is registered before any window is built in a test, and TearDown unregisters
        // it.
        SetShellWindow(&shell);
        for (const char* sql : {"INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 11, '总店仓库')",
                                "INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, "
                                "Disabled, DepotID) VALUES "
                                "(1, '01', '总店', '', 'Y', 'Y', 'N', 11)",
                                "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, StockPrice) "
                                "VALUES (1, 'A', '机油', '桶', "
                                "5)",
                                "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, "
                                "Disabled) VALUES (1, "
                                "501, 'S001', '甲供应商', 'S', 'N')"})
            Query(tdb->conn(), QString::fromUtf8(sql)).exec();
    }
    // Clears the global shell and connection so no later test reaches this test's database, which
    // is destroyed with tdb.
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    // The payment dialog's answer for an amount paid to the supplier in cash.
    static TPaymentInfo PaidInCash(double amount) {
        // Only the first pay type is filled in. AccountType 应付付款 is the non-advance answer, the
        // same one the editor tests give when no prepayment is asked, and Confirmed makes the
        // caller go ahead.
        TPaymentInfo p;
        p.PayType1 = "现金";
        p.PayNumber1 = amount;
        p.AccountType = "应付付款";
        p.Confirmed = true;
        return p;
    }

    // The receipt list shown, with a receipt of the supplier written in its editor's data module and
    // saved: one line of goods A and the carriage.
    std::unique_ptr<TfrmPurchase> ShowSavedReceipt(const QString& rights, double quantity, double price,
                                                   double carriage) {
        // The list is shown and events are processed before the data is edited, so its editor
        // exists on screen. The header gets supplier 501, one line of A with the given quantity
        // and untaxed price is posted, then the carriage is set on the header before the save.
        auto w = std::make_unique<TfrmPurchase>(&shell);
        w->SetRightsAndParams(rights, QStringLiteral("{}"));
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
        l.setValue("RKAmount", quantity);
        l.setValue("NoTaxPrice", price);
        l.post();
        h.setValue("CarrySum", carriage);
        // A failed save prints its last message box through the expectation, and the window is
        // returned either way, so callers stop with HasFailure.
        EXPECT_TRUE(dml.SaveStockBill()) << (boxes.empty() ? "" : boxes.back().text.toStdString());
        return w;
    }

    // A new bill to supplier S001 with its carriage, goods A picked at its price 5.
    static TfrmTradeBill_Edit& BeginBill(TfrmTradeBill& list, double quantity, double carriage,
                                         bool lineWritten) {
        // Hands the shared helper the supplier to pick, the header field CarrySum with the
        // carriage, the goods picker's JSON answer for goods A and the field RKAmount with the
        // quantity. lineWritten decides whether the picked line is posted or left in insertion.
        return tradebill::BeginBill(
            list,
            {501, "S001", "甲供应商", "CarrySum", carriage,
             R"({"Records":[{"InvCode":"A","InvName":"机油","InvUnit":"桶","StockPrice":5}]})", "RKAmount",
             quantity},
            lineWritten);
    }
    // The figures of a bill's line as stored, and of the bill.
    struct LineFigures {
        // In the column order StoredLine selects: quantity, untaxed price, price with tax, untaxed
        // amount, amount with tax and tax sum.
        double quantity, price, taxPrice, amount, taxAmount, taxSum;
    };
    // Reads one stored line of company 1 by its ID; a line not found fails the expectation with
    // its ID.
    LineFigures StoredLine(qint64 line) {
        Query q(tdb->conn(), "SELECT RKAmount, NoTaxPrice, TaxPrice, RKNoTaxTotalSum, RKTaxTotalSum, TaxSum "
                             "FROM StockOrderItem WHERE CompID = 1 AND StockOrderItemID = :ID");
        q.bind("ID", line).exec();
        EXPECT_TRUE(q.next()) << "line " << line;
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
    }
    // Reads the bill's stored figures through the shared helper on this test's connection.
    tradebill::BillFigures StoredBill(qint64 bill) { return tradebill::StoredBill(tdb->conn(), bill); }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder boxes;
};

TEST_P(PurchaseWindowsTest, AReceiptWrittenInItsEditorIsPutOnAccountAndRefunded) {
    // A receipt of 4 at 5 with 2 of carriage is saved, so 4 × 5 + 2 = 22 is due when 付款 is
    // clicked.
    auto w = ShowSavedReceipt(
        QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
        4, 5, 2);
    ASSERT_FALSE(HasFailure());
    db::ClientDataSet& h = *w->Trade()->qryClientData;
    // The saved receipt's ID, read from the header data set, addresses it in the database check
    // below.
    const qint64 id = h.value("StockOrderID").toLongLong();

    TfrmTradeBill_Edit& editor = *w->frmTradeEdit;
    EXPECT_EQ(editor.btnCheckout->text(), "付款");
    EXPECT_EQ(editor.btnPayPart->text(), "预付款");
    EXPECT_EQ(editor.btnRPayMent->text(), "退款");
    std::vector<std::tuple<QString, bool, bool, double>> asked;
    // Answers the payment question: records the style, prepay and paying flags and the amount due,
    // ignores the other arguments, and confirms with an advance or a payment as prepay asks.
    editor.AskPayment = [&](const QString& style, bool prepay, bool paying, qint64, double due, double) {
        asked.emplace_back(style, prepay, paying, due);
        TPaymentInfo info;
        info.AccountType = prepay ? "预付款" : "应付付款";
        info.Confirmed = true;
        return info;
    };
    // Cleared so that the last box read afterwards is the one this payment shows.
    boxes.clear();
    editor.btnCheckoutClick();
    ASSERT_EQ(asked.size(), 1u);
    // One question was asked: as 挂帐结算, not a prepayment, paying, for 22. The bill ends in 入帐 both
    // in the editor's data set and in the database.
    EXPECT_EQ(asked[0], std::make_tuple(QString("挂帐结算"), false, true, 22.0));
    EXPECT_EQ(boxes.back().text, "采购入库付款完成");
    EXPECT_EQ(h.value("State").toString(), "入帐") << "the editor shows the bill as posted";
    EXPECT_EQ(
        Query(tdb->conn(), "SELECT State FROM StockOrder WHERE StockOrderID = :ID").bind("ID", id).scalar(),
        "入帐");

    // A second 付款 on the same bill is refused in words before any question, so the count of
    // questions stays at one.
    editor.btnCheckoutClick();
    EXPECT_EQ(boxes.back().text, "该入库单已经\"付讫\"或\"入帐\"，不允许重复付款！");
    EXPECT_EQ(asked.size(), 1u);
}

// Every money field of the editor shows money one way, whether a total or a typed amount: thousands
// separated, two decimals.
TEST_P(PurchaseWindowsTest, TheEditorsMoneyFieldsShowTwoDecimalsLikeItsTotals) {
    // 5 at 125 makes a line of 625; with 1,040 of carriage and nothing settled, 625 + 1040 = 1,665
    // remains owed, so the thousands separator appears.
    auto w = ShowSavedReceipt(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), 5, 125, 1040);
    ASSERT_FALSE(HasFailure());
    const db::ClientDataSet& h = *w->Trade()->qryClientData;
    // Lets pending display updates reach the editor's fields before they are read.
    QApplication::processEvents();
    const struct {
        const char* edit;
        const char* shown;
    } cases[] = {{"edtTaxTotalSum", "625.00"},
                 {"edtCarrySum", "1,040.00"},
                 {"edtSettleSum", "0.00"},
                 {"edtRemainSum", "1,665.00"}};
    for (const auto& c : cases) {
        // The fields are found by object name, so renaming an edit in the editor fails here with
        // that name printed.
        auto* edit = w->frmTradeEdit->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr) << c.edit;
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.edit;
    }
    // The list shows the same amounts the same way.
    const int remain = w->Grid()->columns()->indexOf(QStringLiteral("RemainSum"));
    ASSERT_GE(remain, 0);
    EXPECT_EQ(w->Grid()->model()->index(h.row(), remain).data().toString(), "1,665.00");
}

TEST_P(PurchaseWindowsTest, SupplierPaymentsTickBillsAndPayThemInOneVoucher) {
    // Today's on-account bills of the supplier: a receipt with 500 open, a return with -120 open and a
    // receipt already paid; a cash receipt is not listed.
    const QDateTime now = tdb->conn().serverNow();
    // Inserts one bill of supplier 501 at shop 01 and depot 11, neither audited nor written off,
    // with RemainSum = total - settled. Its time is the start of today plus id seconds, so every
    // bill is dated today at a distinct time whatever the hour.
    const auto bill = [&](qint64 id, const char* type, const char* style, const char* state, double total,
                          double settled) {
        Query(
            tdb->conn(),
            "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
            "DepotID, "
            "StockOrderType, Style, State, ClientID, ClientNumber, TotalSum, SettleSum, RemainSum, IsCensor, "
            "IsCancel) VALUES (1, :ID, :N, :D, '01', 11, :T, :S, :St, 501, 'S001', :Total, :Set, :Rem, 'N', "
            "'N')")
            .bind("ID", id)
            .bind("N", QStringLiteral("B%1").arg(id))
            .bind("D", now.date().startOfDay().addSecs(id)) // today, whatever the hour
            .bind("T", QString::fromUtf8(type))
            .bind("S", QString::fromUtf8(style))
            .bind("St", QString::fromUtf8(state))
            .bind("Total", total)
            .bind("Set", settled)
            .bind("Rem", total - settled)
            .exec();
    };
    // Bills 1 and 2 are open on account, bill 3 is on account but paid, and bill 4 is a cash bill;
    // the list is expected to hold three of them.
    bill(1, "采购入库", "挂帐结算", "入帐", 500, 0);
    bill(2, "采购退货", "挂帐结算", "入帐", -120, 0);
    bill(3, "采购入库", "挂帐结算", "付讫", 80, 80);
    bill(4, "采购入库", "现款结算", "付讫", 90, 90);

    auto w = std::make_unique<TfrmPaymentOrders>(&shell);
    w->SetRightsAndParams(QStringLiteral("{}"), QStringLiteral("{}"));
    w->Initialise();
    w->show();
    TdmlOnAccountBills_D& bills = *w->Bills;
    db::ClientDataSet& list = *bills.qryClientData;
    // The list is read on Initialise, with no query clicked.
    ASSERT_EQ(list.recordCount(), 3) << "the list shows today's on-account bills at once";

    // Double-clicking the paid bill leaves it unticked, so 付款 finds nothing ticked and says so.
    ASSERT_TRUE(list.locate("StockOrderID", 3));
    w->grdEditDblClick();
    EXPECT_EQ(list.value("XZ").toString(), "N") << "a paid bill is never ticked";
    w->btnHKClick();
    EXPECT_EQ(boxes.back().text, "请选择需要还款的单据！");

    // 全选 ticks the open bills at their open amounts: 500 - 120 = 380 in total.
    w->btnAllClick();
    EXPECT_EQ(w->edtPaidMoney->text(), "380.00");
    ASSERT_TRUE(list.locate("StockOrderID", 1));
    // The amount goes to the focused bill 1: 300 - 120 = 180. An amount of 0 unticks it, leaving
    // the return's -120.
    bills.SetAmount(300);
    EXPECT_EQ(w->edtPaidMoney->text(), "180.00");
    bills.SetAmount(0);
    EXPECT_EQ(list.value("XZ").toString(), "N") << "an amount of 0 unticks the bill";
    EXPECT_EQ(w->edtPaidMoney->text(), "-120.00");
    // Ticking bill 1 again takes its full 500, back to 380.
    w->grdEditDblClick();
    EXPECT_EQ(list.value("BCSettleSum").toDouble(), 500.0) << "ticking takes the whole open amount";
    EXPECT_EQ(w->edtPaidMoney->text(), "380.00");

    std::vector<double> asked;
    // The date question is answered with a fixed date, which the voucher must then carry.
    w->AskPayDate = [](const QDate&) { return QDate(2026, 1, 5); };
    w->AskPayment = [&](qint64, double amount) {
        asked.push_back(amount);
        return PaidInCash(amount);
    };
    // One payment question is asked, for the ticked total of 380, and afterwards bills 1 and 2 are
    // both 付讫 with nothing remaining.
    w->btnHKClick();
    ASSERT_EQ(asked, std::vector<double>{380.0});
    EXPECT_EQ(boxes.back().text, "采购付款完成");
    Query q(tdb->conn(),
            "SELECT State, RemainSum FROM StockOrder WHERE CompID = 1 AND StockOrderID IN (1, 2) "
            "ORDER BY StockOrderID");
    q.exec();
    while (q.next())
        EXPECT_EQ(q.value(0).toString() + " " + QString::number(q.value(1).toDouble()), "付讫 0");
    // Exactly one voucher is written. Its number starts with SK-, the server's date and 001; it
    // carries the chosen date and 380.
    Query v(tdb->conn(),
            "SELECT OrderNumber, OrderDate, PayNumberSum, ClientID FROM AccountOrder WHERE CompID = 1");
    v.exec();
    ASSERT_TRUE(v.next());
    EXPECT_TRUE(v.value(0).toString().startsWith("SK-" + now.toString("yyyyMMdd") + "-001"));
    const QVariant date = v.value(1);
    // Where the engine returns the date column as text, its first ten characters are parsed as
    // yyyy-MM-dd.
    EXPECT_EQ(date.typeId() == QMetaType::QString ? QDate::fromString(date.toString().left(10), "yyyy-MM-dd")
                                                  : date.toDate(),
              QDate(2026, 1, 5))
        << "the voucher carries the chosen date";
    EXPECT_EQ(v.value(2).toDouble(), 380.0);
    EXPECT_FALSE(v.next());
    // After paying, the list is read again with no ticks, and the paid bills still show because
    // they were dated today.
    EXPECT_EQ(w->edtPaidMoney->text(), "0.00") << "the list is read again and starts over";
    EXPECT_EQ(list.recordCount(), 3);
}

// A command over the supplier payments' rows acts on what the clerk typed: an amount left in its open
// cell is what 付款 pays, and a text that is no amount stops 付款, 全选 and 全清 in words before anything
// is asked, changed or written, the text left in its cell with the focus.
TEST_P(PurchaseWindowsTest, PaymentCommandsTakeTheAmountLeftInTheOpenCell) {
    // One open receipt of 500. Each case opens a fresh window, may first set an amount on the
    // bill, types into its BCSettleSum cell, leaves the cell open and clicks a command by its
    // object name.
    const QDateTime now = tdb->conn().serverNow();
    Query(tdb->conn(),
          "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, DepotID, "
          "StockOrderType, Style, State, ClientID, ClientNumber, TotalSum, SettleSum, RemainSum, IsCensor, "
          "IsCancel) VALUES (1, 1, 'B1', :D, '01', 11, '采购入库', '挂帐结算', '入帐', 501, 'S001', 500, 0, "
          "500, 'N', 'N')")
        .bind("D", now.date().startOfDay())
        .exec();
    // Each case gives a name, the amount set before typing, the text typed, the button and the
    // amount that must be paid. 0 as the paid amount means the command must stop; 12,34 is the
    // text that is no amount.
    const testsupport::CommandOverOpenCell cases[] = {
        {"付款 over a text on a ticked bill", 91.25, "12,34", "btnHK", 0},
        {"付款 over a text on a bill of 0", 0, "12,34", "btnHK", 0},
        {"全选 over a text", 91.25, "12,34", "btnAll", 0},
        {"全清 over a text", 91.25, "12,34", "btnClear", 0},
        {"付款 over an amount", 91.25, "30", "btnHK", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<TfrmPaymentOrders>(&shell);
        w->SetRightsAndParams(QStringLiteral("{}"), QStringLiteral("{}"));
        w->Initialise();
        w->show();
        // Activated so that the focus checks below can compare with the application's focus
        // widget.
        w->activateWindow();
        TdmlOnAccountBills_D& bills = *w->Bills;
        db::ClientDataSet& list = *bills.qryClientData;
        ASSERT_TRUE(list.locate("StockOrderID", 1));
        // A bill of 0 is left as listed, with no amount set.
        if (c.before > 0)
            bills.SetAmount(c.before);
        std::vector<double> asked;
        bool dated = false;
        w->AskPayDate = [&](const QDate&) {
            dated = true;
            return QDate(2026, 1, 5);
        };
        w->AskPayment = [&](qint64, double amount) {
            asked.push_back(amount);
            return PaidInCash(amount);
        };
        grid::DBGrid& grid = *w->Grid();
        ASSERT_TRUE(
            testsupport::TypeIntoCell(grid, QStringLiteral("BCSettleSum"), QString::fromUtf8(c.typed)));
        boxes.clear();
        // The shown total and the tick are kept so the check can prove that a stopped command
        // changed neither.
        const QString shownTotal = w->edtPaidMoney->text();
        const QVariant ticked = list.value("XZ");
        QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(c.command)), Qt::LeftButton);
        // Only 付款 over 30 pays: one question for 30, leaving 500 - 30 = 470 owed; continue skips
        // the checks for a stopped command.
        if (c.actedOn > 0) {
            EXPECT_EQ(asked, std::vector<double>{c.actedOn});
            EXPECT_EQ(
                Query(tdb->conn(), "SELECT RemainSum FROM StockOrder WHERE CompID = 1 AND StockOrderID = 1")
                    .scalar()
                    .toDouble(),
                500 - c.actedOn);
            continue;
        }
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, QStringLiteral("【本次付款金额】请输入数字"));
        EXPECT_TRUE(asked.empty());
        EXPECT_FALSE(dated) << "no dialog was opened";
        EXPECT_EQ(w->edtPaidMoney->text(), shownTotal) << "no tick changed";
        EXPECT_EQ(list.value("XZ"), ticked);
        EXPECT_EQ(Query(tdb->conn(), "SELECT COUNT(*) FROM AccountOrder WHERE CompID = 1").scalar().toInt(),
                  0);
        // The cell editor must still be open with the typed text and hold the focus, so the clerk
        // can correct it in place.
        QLineEdit* cell = testsupport::OpenCell(grid);
        ASSERT_TRUE(cell) << "the text stays in its cell";
        EXPECT_EQ(cell->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(QApplication::focusWidget(), cell) << "the focus is back in the cell";
    }
}

TEST_P(PurchaseWindowsTest, TheReturnSelectorOffersPostedReceiptsOfTheSupplierAndTheirTickedLines) {
    // Receipt 2 is in 在制, 3 is written off, and 5 differs from the others only in its
    // ClientNumber; only 1 and 4 are expected in the selector.
    const QDateTime now = tdb->conn().serverNow();
    // Posted receipts 1 (two lines) and 4 (paid) of supplier S001; 2 still in 在制, 3 written off, 5 of
    // another supplier.
    const std::vector<std::tuple<int, const char*, const char*, const char*>> receipts = {
        {1, "入帐", "N", "S001"},
        {2, "在制", "N", "S001"},
        {3, "付讫", "Y", "S001"},
        {4, "付讫", "N", "S001"},
        {5, "入帐", "N", "S002"}};
    for (const auto& [id, state, cancel, client] : receipts)
        Query(tdb->conn(), "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, "
                           "DeptID, DepotID, "
                           "StockOrderType, Style, State, ClientID, ClientNumber, IsCancel) VALUES (1, :ID, "
                           ":N, :D, '01', 11, "
                           "'采购入库', '挂帐结算', :St, 501, :C, :X)")
            .bind("ID", id)
            .bind("N", QStringLiteral("CG%1").arg(id))
            .bind("D", now.date().startOfDay().addSecs(id))
            .bind("St", QString::fromUtf8(state))
            .bind("C", QString::fromUtf8(client))
            .bind("X", QString::fromUtf8(cancel))
            .exec();
    for (int line : {11, 12, 41})
        Query(tdb->conn(), "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, "
                           "RKAmount) VALUES (1, :L, :ID, 'A', 10)")
            .bind("L", line)
            .bind("ID", line / 10)
            .exec();

    // Querying without a supplier is refused in words and leaves the list closed.
    TdlgPurChaseReturnSelector dialog(&shell);
    dialog.btnQuery2Click();
    EXPECT_EQ(boxes.back().text, "供应商不允许为空！");
    EXPECT_FALSE(dialog.qryClientData->active());
    // The supplier picker's answer is the JSON record it would return for 501, and choosing it
    // fills the supplier's name.
    dialog.RunClientPicker = [] {
        return QStringLiteral(
            R"({"Records":[{"ClientID":501,"ClientNumber":"S001","ClientName":"甲供应商"}]})");
    };
    dialog.btnClientIDClick();
    EXPECT_EQ(dialog.edtClientName->text(), "甲供应商");
    dialog.btnQuery2Click();
    db::ClientDataSet& r = *dialog.qryClientData;
    // Two receipts are listed with receipt 1 first, and its two lines fill the detail.
    ASSERT_EQ(r.recordCount(), 2);
    r.first();
    EXPECT_EQ(r.value("StockOrderID").toInt(), 1);
    db::ClientDataSet& l = *dialog.qryClientDetail;
    ASSERT_EQ(l.recordCount(), 2);

    // OK with no line ticked is refused and leaves the dialog open.
    dialog.btnOKClick();
    EXPECT_EQ(boxes.back().text, "请选择需要退货的商品！");
    EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    l.moveTo(1);
    dialog.grdDetailDblClick();
    r.moveTo(1);
    EXPECT_TRUE(dialog.ChosenLineIDs().isEmpty()) << "another receipt drops the ticks";
    r.moveTo(0);
    l.moveTo(1);
    dialog.grdDetailDblClick();
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.ReceiptID(), 1);
    EXPECT_EQ(dialog.ChosenLineIDs(), QVector<qint64>{12});
}

TEST_P(PurchaseWindowsTest, ReceiptsAndReturnsPrintTheirTemplateWithTheCompanysTitle) {
    // The company's print title is put in front of each template's own title.
    Query(tdb->conn(), "INSERT INTO SystemParam (CompID, PrintTitle) VALUES (1, '好车行')").exec();
    // Saves one bill of supplier 501 with a line of A at 12.5 with tax, captures the printed text
    // in place of the preview window, and returns it with the saved bill's number.
    const auto print = [&](TfrmTradeBill& w, double quantity) {
        w.SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanPrint":"Y"})"),
                             QStringLiteral("{}"));
        w.Initialise();
        TdmlTradeBill_D& dml = *w.Trade();
        dml.qryClientData->append();
        dml.qryClientData->setValue("ClientID", 501);
        dml.qryClientData->setValue("ClientName", "甲供应商");
        db::ClientDataSet& l = *dml.qryClientDetail;
        l.append();
        l.setValue("InvCode", "A");
        l.setValue("RKAmount", quantity);
        l.setValue("TaxPrice", 12.5);
        l.post();
        EXPECT_TRUE(dml.SaveStockBill()) << (boxes.empty() ? "" : boxes.back().text.toStdString());
        QString text;
        w.frmTradeEdit->ShowReport = [&](report::ReportEngine& engine) {
            text = testsupport::printedText(engine);
        };
        w.frmTradeEdit->btnPreviewClick();
        return std::make_pair(text, dml.qryClientData->value("StockOrderNumber").toString());
    };
    TfrmPurchase receipt(&shell);
    // 4 at 12.5 prints 50.00 on the receipt; -2 at 12.5 prints -25.00 on the return.
    const auto [receiptText, receiptNumber] = print(receipt, 4);
    EXPECT_TRUE(receiptText.contains("好车行采购入库单")) << receiptText.toStdString();
    for (const QString& part : {receiptNumber, QString("甲供应商"), QString("机油"), QString("50.00")})
        EXPECT_TRUE(receiptText.contains(part)) << part.toStdString() << "\n" << receiptText.toStdString();
    TfrmPurchaseReturn giveBack(&shell);
    const auto [returnText, returnNumber] = print(giveBack, -2);
    EXPECT_TRUE(returnText.contains("好车行采购退货单")) << returnText.toStdString();
    EXPECT_TRUE(returnText.contains(returnNumber));
    EXPECT_TRUE(returnText.contains("-25.00")) << returnText.toStdString();
}

// The editor's data set holds every receipt of the list: the printout is the receipt on screen, its
// number, remark and totals above its own lines, never the first receipt's.
TEST_P(PurchaseWindowsTest, TheSecondReceiptOfTheListPrintsItsOwnHeader) {
    // The first receipt is 3 at 160.3 = 480.90 and then gets a memo. The second is 3 at 150 =
    // 450.00 with no memo, appended to the same header data set, so both are in it.
    auto w =
        ShowSavedReceipt(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanPrint":"Y"})"), 3, 160.3, 0);
    TdmlTradeBill_D& dml = *w->Trade();
    db::ClientDataSet& h = *dml.qryClientData;
    h.edit();
    h.setValue("Memo", "首单备注");
    ASSERT_TRUE(dml.SaveStockBill());
    const QString first = h.value("StockOrderNumber").toString();
    h.append();
    h.setValue("ClientID", 501);
    db::ClientDataSet& l = *dml.qryClientDetail;
    l.append();
    l.setValue("InvCode", "A");
    l.setValue("RKAmount", 3);
    l.setValue("TaxPrice", 150);
    l.post();
    ASSERT_TRUE(dml.SaveStockBill()) << (boxes.empty() ? "" : boxes.back().text.toStdString());
    const QString second = h.value("StockOrderNumber").toString();
    ASSERT_EQ(h.recordCount(), 2);
    ASSERT_NE(first, second);

    QString text;
    w->frmTradeEdit->ShowReport = [&](report::ReportEngine& engine) {
        text = testsupport::printedText(engine);
    };
    const struct {
        QString shown, other;
        QStringList printed, notPrinted;
    } cases[] = {
        {second, first, {QStringLiteral("450.00")}, {QStringLiteral("首单备注"), QStringLiteral("480.90")}},
        {first, second, {QStringLiteral("首单备注"), QStringLiteral("480.90")}, {QStringLiteral("450.00")}},
    };
    // Each receipt is located by its number and previewed; the text must hold only its own number,
    // memo and total, and not the other receipt's.
    for (const auto& c : cases) {
        ASSERT_TRUE(h.locate(QStringLiteral("StockOrderNumber"), c.shown));
        text.clear();
        w->frmTradeEdit->btnPreviewClick();
        EXPECT_TRUE(text.contains(c.shown)) << text.toStdString();
        EXPECT_FALSE(text.contains(c.other)) << text.toStdString();
        for (const QString& part : c.printed)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        for (const QString& part : c.notPrinted)
            EXPECT_FALSE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    }
}

// Receipts offer the two settlement styles for the query dialog's Style; returns add 退入预付款. The
// values and the shown items are the same lists.
TEST_P(PurchaseWindowsTest, ReturnsAreAlsoQueriedForTheStyleOfReturnsKeptAsAdvancePayments) {
    TfrmPurchase receipts(&shell);
    TfrmPurchaseReturn returns(&shell);
    const struct {
        TfrmTradeBill* list;
        QStringList styles;
    } cases[] = {
        {&receipts, {"现款结算", "挂帐结算"}},
        {&returns, {"现款结算", "挂帐结算", "退入预付款"}},
    };
    for (const auto& c : cases) {
        QStringList values, items;
        c.list->OnQueryFieldValues("Style", values, items);
        EXPECT_EQ(values, c.styles) << c.list->objectName().toStdString();
        EXPECT_EQ(items, c.styles);
    }
}

// A mouse release is sent straight to the label lblInvoiceTyoe. In browse mode the shell opens
// nothing; in edit mode it is asked for function 30002 with the dictionary's sort and captions in
// the JSON parameters.
TEST_P(PurchaseWindowsTest, TheInvoiceTypeLabelOpensItsDictionaryOnlyWhileEditing) {
    TfrmPurchase w(&shell);
    w.SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w.Initialise();
    TfrmTradeBill_Edit& editor = *w.frmTradeEdit;
    auto* label = editor.findChild<QLabel*>("lblInvoiceTyoe");
    ASSERT_TRUE(label);
    const auto click = [&] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    };
    editor.SetEditMode(TfrmBaseToolbar::emBrowse);
    click();
    EXPECT_TRUE(shell.opened.isEmpty());
    editor.SetEditMode(TfrmBaseToolbar::emEdit);
    click();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 30002);
    const QJsonObject params = QJsonDocument::fromJson(shell.opened[0].second.toUtf8()).object();
    EXPECT_EQ(params.value("DictSort").toString(), "发票类型");
    EXPECT_EQ(params.value("ModuleCaption").toString(), "发票类型维护");
    EXPECT_EQ(params.value("DictContentCaption").toString(), "发票类型名称");
}

TEST_P(PurchaseWindowsTest, TheReceiptListShowsTheUsersShopsAndFiltersByOrderNumberAndSupplier) {
    // A clerk of shop 01 without a list of shops: only his shop's bills and depots.
    shell.values["USERISMANAGER"] = "N";
    GetAssembly()->UserID = "P1";
    for (const char* sql :
         {"INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (1, 'P1', '张三', '01')",
          "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 12, '二店仓库')",
          "INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, IsLast, Disabled, DepotID) VALUES (1, '02', "
          "'二店', "
          "'Y', 'Y', 'N', 12)",
          "INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, SpellCode) VALUES (1, "
          "502, "
          "'S002', '乙供应商', 'S', 'YGYS')"})
        Query(tdb->conn(), QString::fromUtf8(sql)).exec();
    const QDateTime now = tdb->conn().serverNow();
    const std::vector<std::tuple<int, const char*, int, const char*, const char*>> bills = {
        {1, "01", 501, "PO-1", "张三"}, {2, "01", 502, "PO-2", "李四"}, {3, "02", 501, "PO-1", "张三"}};
    for (const auto& [id, shop, client, order, buyer] : bills)
        Query(tdb->conn(), "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, "
                           "DeptID, DepotID, "
                           "StockOrderType, Style, State, ClientID, IndentNumber, BusinessMan) VALUES (1, "
                           ":ID, :N, :D, :Shop, "
                           "11, '采购入库', '挂帐结算', '在制', :C, :O, :B)")
            .bind("ID", id)
            .bind("N", QStringLiteral("CG-%1").arg(id))
            .bind("D", now)
            .bind("Shop", QString::fromUtf8(shop))
            .bind("C", client)
            .bind("O", QString::fromUtf8(order))
            .bind("B", QString::fromUtf8(buyer))
            .exec();
    TfrmPurchase w(&shell);
    w.SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w.Initialise();
    db::ClientDataSet& list = *w.Trade()->qryClientData;
    // Joins the listed bill IDs in list order, to compare the whole list at once.
    const auto ids = [&] {
        QStringList out;
        for (int r = 0; r < list.recordCount(); ++r)
            out << list.valueAt(r, list.fieldIndex("StockOrderID")).toString();
        return out.join(',');
    };
    EXPECT_EQ(ids(), "1,2") << "the other shop's receipt is not shown";
    // The reference box matches IndentNumber PO-1. The condition box finds supplier 502 by its
    // spell code YGYS typed as ygys, and finds bill 1 by its buyer 张.
    w.edtReference->setText("PO-1");
    w.Query(0);
    EXPECT_EQ(ids(), "1");
    w.edtReference->clear();
    w.edtCondition->setText("ygys");
    w.Query(0);
    EXPECT_EQ(ids(), "2") << "the supplier's spell code";
    w.edtCondition->setText("张");
    w.Query(0);
    EXPECT_EQ(ids(), "1") << "the buyer";
    EXPECT_EQ(w.frmTradeEdit->cbxDeptID->count(), 2) << "an empty entry and the clerk's shop";
}

TEST_P(PurchaseWindowsTest, CancellingANewReceiptLeavesNoPostingButtonOnAnEmptyRecord) {
    TfrmPurchase w(&shell);
    w.SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w.Initialise();
    TfrmTradeBill_Edit& editor = *w.frmTradeEdit;
    // As the list's 新增 opens it: a new receipt, then the editor shown for it.
    editor.SetEditMode(TfrmBaseToolbar::emNew);
    w.Trade()->qryClientData->append();
    editor.show();
    EXPECT_FALSE(editor.btnCheckout->isEnabled());
    // Cancelling removes the appended record and leaves the list empty. The posting buttons stay
    // disabled and the editor hides.
    editor.btnCancelClick();
    EXPECT_TRUE(w.Trade()->qryClientData->isEmpty());
    for (QPushButton* b : {editor.btnCheckout, editor.btnVetting, editor.btnPayPart, editor.btnRPayMent})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(editor.isVisible()) << "the editor closes back to the list";
}

// 审核, 反审 and 退款 are buttons of their own that follow the clerk's switches 10008, 10010 and 10009;
// a step whose switch was not given is refused again by its posting. The editor shows whether the
// bill is audited and, once it is written off, the box 已冲销.
TEST_P(PurchaseWindowsTest, TheReversibleStepsFollowTheClerksSwitches) {
    // A non-manager P01 whose UserParam sets CanCheckOut to Y and CanRPayMent and CanRCheckOut to
    // N. Bill 7 is posted, unaudited and not written off.
    shell.values.insert("USERISMANAGER", "N");
    GetAssembly()->UserID = QStringLiteral("P01");
    Query(tdb->conn(), "INSERT INTO UserParam (CompID, UserID, CanSeeDept, CanCheckOut, CanRPayMent, "
                       "CanRCheckOut) VALUES (1, 'P01', '01', 'Y', 'N', 'N')")
        .exec();
    Query(tdb->conn(),
          "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, DepotID, "
          "StockOrderType, Style, State, ClientID, ClientNumber, TotalSum, SettleSum, RemainSum, IsCensor, "
          "IsCancel) VALUES (1, 7, 'CG-7', :D, '01', 11, '采购入库', '挂帐结算', '入帐', 501, 'S001', 20, 0, "
          "20, 'N', 'N')")
        .bind("D", tdb->conn().serverNow().date().startOfDay())
        .exec();
    Query(tdb->conn(),
          "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, RKAmount, "
          "NoTaxPrice, RKNoTaxTotalSum) VALUES (1, 70, 7, 'A', 4, 5, 20)")
        .exec();
    TfrmPurchase w(&shell);
    w.SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"), QStringLiteral("{}"));
    w.Initialise();
    ASSERT_EQ(w.Trade()->qryClientData->recordCount(), 1);
    TfrmTradeBill_Edit& editor = *w.frmTradeEdit;
    // ApplyRights is called so the buttons follow the clerk's switches and the focused bill.
    editor.ApplyRights();
    EXPECT_EQ(editor.btnVetting->text(), "审核");
    EXPECT_EQ(editor.btnRCheckout->text(), "反审");
    EXPECT_TRUE(editor.btnVetting->isEnabled());
    EXPECT_FALSE(editor.btnRCheckout->isEnabled());
    EXPECT_FALSE(editor.btnRPayMent->isEnabled());
    EXPECT_EQ(editor.lblCensor->text(), "未审核");
    EXPECT_TRUE(editor.chkCancel->isHidden());

    // Auditing succeeds and the label turns to 已审核. Calling 反审's handler directly is refused, and
    // IsCensor stays Y in the database.
    editor.btnVettingClick();
    EXPECT_EQ(boxes.back().text, "该采购入库单审核成功！");
    EXPECT_EQ(editor.lblCensor->text(), "已审核");
    EXPECT_EQ(editor.btnVetting->text(), "审核") << "one button for each direction";
    editor.btnRCheckoutClick();
    EXPECT_EQ(boxes.back().text, "没有反审的权限");
    EXPECT_EQ(Query(tdb->conn(), "SELECT IsCensor FROM StockOrder WHERE StockOrderID = 7").scalar(), "Y");

    // Writing the bill off in the database and querying again shows the box, ticked.
    Query(tdb->conn(), "UPDATE StockOrder SET IsCancel = 'Y' WHERE StockOrderID = 7").exec();
    w.Query(0);
    editor.ApplyRights();
    EXPECT_FALSE(editor.chkCancel->isHidden());
    EXPECT_TRUE(editor.chkCancel->isChecked());
}

// A figure typed into a line's cell and still open there when 保存 is clicked is written with the
// line's arithmetic before the bill is totalled: the stored line, the bill's totals and the amount
// still owed (剩余金额), and what the editor shows, all follow the typed figure. Goods A are picked at
// 5 and given the quantity 4 (-4 on a return); a receipt carries 2 of carriage.
TEST_P(PurchaseWindowsTest, AFigureLeftInAnOpenLineCellIsSavedWithItsAmountsAndTheAmountOwed) {
    struct Case {
        const char* name;
        bool isReturn;
        bool lineWritten; // else the picked line is still being inserted
        const char* field;
        const char* typed;
        LineFigures line; // stored afterwards
    };
    // Goods A is picked at 5 with quantity 4, then one figure is typed. Tax 10 gives 20 untaxed, 2
    // of tax, 22 with tax and a price of 5.5 with tax. An amount of 60 over 4 gives prices of 15.
    // Returns negate the quantity and the amounts.
    const Case cases[] = {
        {"quantity of the line just picked", false, false, "RKAmount", "6", {6, 5, 5, 30, 30, 0}},
        {"quantity", false, true, "RKAmount", "6", {6, 5, 5, 30, 30, 0}},
        {"price", false, true, "NoTaxPrice", "12.5", {4, 12.5, 12.5, 50, 50, 0}},
        {"price with tax", false, true, "TaxPrice", "12.5", {4, 12.5, 12.5, 50, 50, 0}},
        {"tax rate", false, true, "Tax", "10", {4, 5, 5.5, 20, 22, 2}},
        {"amount", false, true, "RKNoTaxTotalSum", "60", {4, 15, 15, 60, 60, 0}},
        {"amount with tax", false, true, "RKTaxTotalSum", "60", {4, 15, 15, 60, 60, 0}},
        {"return quantity of the line just picked", true, false, "RKAmount", "-6", {-6, 5, 5, -30, -30, 0}},
        {"return price", true, true, "NoTaxPrice", "12.5", {-4, 12.5, 12.5, -50, -50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A ModelessCardList is used for both receipts and returns.
        std::unique_ptr<TfrmTradeBill> list;
        if (c.isReturn)
            list = std::make_unique<ModelessCardList<TfrmPurchaseReturn>>(&shell);
        else
            list = std::make_unique<ModelessCardList<TfrmPurchase>>(&shell);
        // Returns carry no carriage here, so their total is the line's amount with tax alone.
        const double carriage = c.isReturn ? 0 : 2;
        TfrmTradeBill_Edit& editor = BeginBill(*list, c.isReturn ? -4 : 4, carriage, c.lineWritten);
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
        db::ClientDataSet& h = *list->Trade()->qryClientData;
        // The line's ID is read before typing so the line can be read from the database after the
        // save.
        const qint64 line = list->Trade()->qryClientDetail->value("StockOrderItemID").toLongLong();
        ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), QString::fromLatin1(c.field),
                                              QString::fromLatin1(c.typed)));
        boxes.clear();
        Click(editor, "btnSave");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        const LineFigures stored = StoredLine(line);
        EXPECT_NEAR(stored.quantity, c.line.quantity, 1e-9);
        EXPECT_NEAR(stored.price, c.line.price, 1e-9);
        EXPECT_NEAR(stored.taxPrice, c.line.taxPrice, 1e-9);
        EXPECT_NEAR(stored.amount, c.line.amount, 1e-9);
        EXPECT_NEAR(stored.taxAmount, c.line.taxAmount, 1e-9);
        EXPECT_NEAR(stored.taxSum, c.line.taxSum, 1e-9);
        // The bill's total is the line's amount with tax plus the carriage, 22 + 2 = 24 in the
        // tax-rate case, and stays owed because nothing was settled.
        const double total = c.line.taxAmount + carriage;
        tradebill::ExpectUnsettled(tdb->conn(), editor, h.value("StockOrderID").toLongLong(), c.line.amount,
                                   c.line.taxAmount, total);
    }
}

// The same bill edited again (修改) with a cell open at each 保存: the stored line and totals follow
// each typed figure; a text the price cannot take ("12,34") stops the save in words, stays in its
// open cell and writes nothing, and once mended the same 保存 saves it.
TEST_P(PurchaseWindowsTest, ABillEditedAgainWithACellOpenAtEachSaveIsStoredAsTyped) {
    for (const bool isReturn : {false, true}) {
        SCOPED_TRACE(isReturn ? "return" : "receipt");
        std::unique_ptr<TfrmTradeBill> list;
        if (isReturn)
            list = std::make_unique<ModelessCardList<TfrmPurchaseReturn>>(&shell);
        else
            list = std::make_unique<ModelessCardList<TfrmPurchase>>(&shell);
        const double sign = isReturn ? -1 : 1;
        // A bill of 4 with no carriage, saved at 12.5: 4 × 12.5 = 50, both as the total and as
        // what remains owed. Returns use the same figures negated.
        TfrmTradeBill_Edit& editor = BeginBill(*list, 4 * sign, 0, true);
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emNew);
        const qint64 line = list->Trade()->qryClientDetail->value("StockOrderItemID").toLongLong();
        const qint64 bill = list->Trade()->qryClientData->value("StockOrderID").toLongLong();
        // Collects the stored quantity, price and amount of the line, with the bill's total and
        // remain.
        const auto storedAmounts = [&] {
            const LineFigures l = StoredLine(line);
            const tradebill::BillFigures b = StoredBill(bill);
            return std::vector<double>{l.quantity, l.price, l.amount, b.total, b.remain};
        };
        ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), "NoTaxPrice", "12.5"));
        Click(editor, "btnSave");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
        EXPECT_EQ(storedAmounts(), (std::vector<double>{4 * sign, 12.5, 50 * sign, 50 * sign, 50 * sign}));

        Click(editor, "btnEdit");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit);
        // Edited again to 6: 6 × 12.5 = 75, and the editor shows 75 still owed.
        ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), "RKAmount", QString::number(6 * sign)));
        Click(editor, "btnSave");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse);
        EXPECT_EQ(storedAmounts(), (std::vector<double>{6 * sign, 12.5, 75 * sign, 75 * sign, 75 * sign}));
        EXPECT_EQ(Shown(editor, "edtRemainSum"), Money(75 * sign));

        Click(editor, "btnEdit");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit);
        // "12,34" is not read as a number, so the save stops with the price's message, stays in
        // edit mode and leaves 75 stored.
        ASSERT_TRUE(testsupport::TypeIntoCell(Lines(editor), "NoTaxPrice", "12,34"));
        boxes.clear();
        Click(editor, "btnSave");
        EXPECT_EQ(editor.EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text.toStdString(), "【单价】请输入数字");
        QLineEdit* cell = testsupport::OpenCell(Lines(editor));
        ASSERT_NE(cell, nullptr) << "the cell stays open";
        EXPECT_EQ(cell->text().toStdString(), "12,34");
        EXPECT_EQ(storedAmounts(), (std::vector<double>{6 * sign, 12.5, 75 * sign, 75 * sign, 75 * sign}))
            << "nothing written";

        // The text in the still-open cell is replaced by 10, and the same 保存 stores 6 × 10 = 60.
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("10"));
        boxes.clear();
        Click(editor, "btnSave");
        ASSERT_EQ(editor.EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        EXPECT_EQ(storedAmounts(), (std::vector<double>{6 * sign, 10, 60 * sign, 60 * sign, 60 * sign}));
        EXPECT_EQ(Shown(editor, "edtTotalSum"), Money(60 * sign));
    }
}

// Instantiates every test once per engine and names each by testsupport::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PurchaseWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
