#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DateBox.h"
#include "FakeClientShell.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "NumberBox.h"
#include "Query.h"
#include "StockUtils.h"
#include "TAssembly.h"
#include "TStockConfirmPosting.h"
#include "TdlgStockConfirm.h"
#include "TdlgSuperStock.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <deque>

using db::Engine;
using db::Query;

namespace {

// The logged-in company 1 on a test database, a shell whose server time is fixed, and every
// message box recorded and answered from a list (yes when the list is empty).
class StockDialogsTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        TAssembly* a = GetAssembly();
        savedConn = a->Connection;
        savedComp = a->CompID;
        a->Connection = &conn();
        a->CompID = 1;
        shell.values.insert("CURDATETIME", "2024-02-29 10:11:12");
        SetShellWindow(&shell);
        Query(
            tdb->admin(),
            "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 11, '总店仓库'), (1, 12, '二店仓库'), "
            "(1, 13, '停业店仓库'), (2, 11, '别家仓库')")
            .exec();
        Query(tdb->admin(),
              "INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, Disabled, DepotID) VALUES "
              "(1, '02', '二店', '', 'Y', 'N', 12), (1, '01', '总店', '', 'Y', 'N', 11), "
              "(1, '03', '停业店', '', 'Y', 'Y', 13), (1, '04', '无仓库店', '', 'Y', NULL, NULL), "
              "(2, '05', '别家门店', '', 'Y', 'N', 11)")
            .exec();
        Query(
            conn(),
            "INSERT INTO Inventory (CompID, InvCode, InvName, Stockprice) VALUES (1, 'CH000001', '机油', 9)")
            .exec();
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = savedConn;
        GetAssembly()->CompID = savedComp;
    }
    db::Connection& conn() { return tdb->conn(); }
    int count(const char* table) {
        return Query(conn(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = 1").arg(table))
            .scalar()
            .toInt();
    }
    void stockIn(qint64 depot, double amount, double price) {
        TStockConfirmPosting p;
        p.CompID = 1;
        p.InvCode = "CH000001";
        p.IsStockIn = true;
        p.StockOrderType = "其它入库";
        p.Amount = amount;
        p.Price = price;
        p.StockDate = QDate(2024, 2, 28);
        p.DeptID = "01";
        p.DepotID = depot;
        p.Now = QDateTime(QDate(2024, 2, 28), QTime(9, 0));
        ASSERT_TRUE(p.Post(conn()).isEmpty());
    }
    // The dialog as an opener sets it up, shown, with the shop chosen by its name.
    std::unique_ptr<TdlgStockConfirm> open(bool in, const QString& shop, bool refuseOverStock = false) {
        auto dlg = std::make_unique<TdlgStockConfirm>();
        dlg->InvCode = "CH000001";
        dlg->InvUnit = "瓶";
        dlg->edtInvName->setText("机油");
        dlg->CostObject = "油品";
        dlg->Price = 9;
        dlg->Operator = "U1";
        dlg->IsStockIn = in;
        dlg->StockOrderType = in ? "其它入库" : "其它出库";
        dlg->RefuseOverStock = refuseOverStock;
        // The opener passes the company's setting, which the posting reads again itself.
        testsupport::allowOverStock(tdb->admin(), 1, !refuseOverStock);
        dlg->cbxDept->setCurrentIndex(dlg->cbxDept->findText(shop));
        dlg->cbxDeptChange();
        dlg->show();
        return dlg;
    }
    static void clickOK(QDialog& dlg) { dlg.findChild<QPushButton*>("btnOK")->click(); }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder shown;
    db::Connection* savedConn = nullptr;
    int savedComp = 0;
};

TEST_P(StockDialogsTest, SuperStockOffersOKOnlyWhenTheSettingAllowsIt) {
    Query(tdb->admin(), "INSERT INTO SystemParam (CompID, SupperStockOut) VALUES (1, 'Y'), (2, 'N')").exec();
    struct Case {
        int comp;
        bool forbidden;
        const char* summary;
    };
    for (const Case& c : std::vector<Case>{{1, false, "点击确认允许超库存出库！"},
                                           {2, true, "不允许超库存出库！"},
                                           {3, true, "不允许超库存出库！"}}) {
        SCOPED_TRACE(c.comp);
        TdlgSuperStock dlg;
        EXPECT_TRUE(dlg.cdsSuperStock->active());
        EXPECT_EQ(dlg.cdsSuperStock->recordCount(), 0);
        dlg.AddLine(1, 11, "总店仓库", "CH000001", "机油", "4L", "瓶", 1234.5, 1000);
        dlg.AddLine(1, 12, "二店仓库", "CH000002", "滤芯", "", "个", 1, -2);
        dlg.Forbidden = IsSuperStockForbidden(tdb->connFor(c.comp), c.comp);
        EXPECT_EQ(dlg.Forbidden, c.forbidden);
        dlg.show();

        EXPECT_EQ(dlg.findChild<QLabel*>("lblCaption")->text(), "超库存确认");
        EXPECT_EQ(dlg.findChild<QLabel*>("lblSummary")->text(), c.summary);
        auto* ok = dlg.findChild<QPushButton*>("btnOK");
        auto* cancel = dlg.findChild<QPushButton*>("btnCancel");
        EXPECT_EQ(ok->text(), "确定");
        EXPECT_EQ(cancel->text(), "取消");
        EXPECT_EQ(ok->isVisible(), !c.forbidden);
        EXPECT_TRUE(cancel->isVisible());

        auto* grid = dlg.findChild<QTableWidget*>("grdSuperStock");
        ASSERT_EQ(grid->rowCount(), 2);
        QStringList first, second;
        for (int col = 0; col < grid->columnCount(); ++col) {
            first << grid->item(0, col)->text();
            second << grid->item(1, col)->text();
        }
        EXPECT_EQ(first, (QStringList{"总店仓库", "机油", "4L", "瓶", "1,234.50", "1,000.00", "234.50"}));
        EXPECT_EQ(second, (QStringList{"二店仓库", "滤芯", "", "个", "1.00", "-2.00", "3.00"}));
        dlg.cdsSuperStock->last();
        EXPECT_EQ(dlg.cdsSuperStock->value("SuperAmount").toDouble(), 3);

        (c.forbidden ? cancel : ok)->click();
        EXPECT_EQ(dlg.result(), c.forbidden ? QDialog::Rejected : QDialog::Accepted);
    }
}

TEST_P(StockDialogsTest, StockConfirmListsTheCompanysEnabledShopsAndShowsTheDirection) {
    auto dlg = open(false, "二店");
    QStringList shops;
    for (int i = 0; i < dlg->cbxDept->count(); ++i)
        shops << dlg->cbxDept->itemText(i) + "=" + dlg->cbxDept->itemData(i).toString();
    EXPECT_EQ(shops, (QStringList{"=", "总店=01", "二店=02", "无仓库店=04"}));
    EXPECT_EQ(dlg->datStockDate->date(), QDate(2024, 2, 29)) << "the server date";
    EXPECT_TRUE(dlg->edtInvName->isReadOnly());
    EXPECT_TRUE(dlg->edtStockSum->isReadOnly());
    EXPECT_EQ(dlg->DepotID, 12);

    struct Case {
        bool in;
        QStringList texts;
    };
    for (const Case& c :
         std::vector<Case>{{true, {"商品入库", "入库数量(*)：", "入库日期(*)：", "入库门店(*)："}},
                           {false, {"商品出库", "出库数量(*)：", "出库日期(*)：", "出库门店(*)："}}}) {
        auto d = open(c.in, "总店");
        EXPECT_EQ((QStringList{d->findChild<QLabel*>("lblCaption")->text(),
                               d->findChild<QLabel*>("lblAmount")->text(),
                               d->findChild<QLabel*>("lblStockDate")->text(),
                               d->findChild<QLabel*>("lblDept")->text()}),
                  c.texts);
        EXPECT_EQ(d->windowTitle(), c.texts[0]);
        EXPECT_EQ(d->findChild<QPushButton*>("btnOK")->text(), "确认");
        EXPECT_EQ(d->findChild<QPushButton*>("btnNO")->text(), "放弃");
    }
}

TEST_P(StockDialogsTest, StockInThenOutWritesPostedBillsNumberedByTheServerDate) {
    auto in = open(true, "总店");
    EXPECT_EQ(in->edtStockSum->text(), "0.00");
    in->edtAmount->setValue(2);
    in->memMemo->setPlainText("补货");
    clickOK(*in);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, MessageKind::Information);
    EXPECT_EQ(shown[0].text, "入库完成！");
    EXPECT_EQ(in->result(), QDialog::Accepted);
    EXPECT_FALSE(in->isVisible());
    EXPECT_EQ(in->Posting().StockOrderNumber, "OI-20240229-0001");

    Query h(conn(),
            "SELECT StockOrderNumber, StockOrderType, State, DeptID, DepotID, TotalSum, Creator, Censor, "
            "Accounter, Memo, Style, Returned FROM StockOrder WHERE CompID = 1");
    h.exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), "OI-20240229-0001");
    EXPECT_EQ(h.value(1).toString(), "其它入库");
    EXPECT_EQ(h.value(2).toString(), "入帐");
    EXPECT_EQ(h.value(3).toString(), "01");
    EXPECT_EQ(h.value(4).toLongLong(), 11);
    EXPECT_DOUBLE_EQ(h.value(5).toDouble(), 18);
    EXPECT_EQ(h.value(6).toString(), "U1");
    EXPECT_EQ(h.value(7).toString(), "U1");
    EXPECT_EQ(h.value(8).toString(), "U1");
    EXPECT_EQ(h.value(9).toString(), "") << "the remark goes on the line";
    EXPECT_EQ(h.value(10).toString(), " ");
    EXPECT_EQ(h.value(11).toString(), "N");
    Query l(conn(), "SELECT RKAmount, RKTaxTotalSum, CKAmount, NoTaxPrice, CostObject, Memo, InvUnit "
                    "FROM StockOrderItem WHERE CompID = 1");
    l.exec();
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(0).toDouble(), 2);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 18);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 0);
    EXPECT_DOUBLE_EQ(l.value(3).toDouble(), 9);
    EXPECT_EQ(l.value(4).toString(), "油品");
    EXPECT_EQ(l.value(5).toString(), "补货");
    EXPECT_EQ(l.value(6).toString(), "瓶");

    // Going out is priced at the depot's unit cost, not at the purchase price the opener gave.
    stockIn(11, 2, 6); // cost (2 * 9 + 2 * 6) / 4 = 7.5
    auto out = open(false, "总店");
    EXPECT_EQ(out->edtStockSum->text(), "4.00");
    out->edtAmount->setValue(1.5);
    clickOK(*out);
    EXPECT_EQ(shown.back().text, "出库完成！");
    EXPECT_EQ(out->Posting().StockOrderNumber, "OU-20240229-0001");
    EXPECT_DOUBLE_EQ(out->Price, 7.5);
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), 2.5);
    EXPECT_DOUBLE_EQ(
        Query(conn(), "SELECT TotalSum FROM StockOrder WHERE StockOrderNumber = 'OU-20240229-0001'")
            .scalar()
            .toDouble(),
        11.25);

    // A shop without a depot shows the stock of all depots, and books nothing.
    auto nodepot = open(true, "无仓库店");
    EXPECT_EQ(nodepot->DepotID, 0);
    EXPECT_EQ(nodepot->edtStockSum->text(), "2.50");
    const int bills = Query(conn(), "SELECT COUNT(*) FROM StockOrder").scalar().toInt();
    nodepot->edtAmount->setValue(1);
    clickOK(*nodepot);
    EXPECT_EQ(shown.back().text, "入库门店没有仓库，不允许入库！");
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockOrder").scalar().toInt(), bills);
}

TEST_P(StockDialogsTest, EmptyEntriesAreRefusedWithTheDialogLeftOpen) {
    struct Case {
        const char* name;
        bool in;
        std::function<void(TdlgStockConfirm&)> spoil;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"zero in", true, [](TdlgStockConfirm& d) { d.edtAmount->setValue(0); }, "入库数量不允许为零！"},
        {"zero out", false, [](TdlgStockConfirm& d) { d.edtAmount->setValue(0); }, "出库数量不允许为零！"},
        {"no date in", true, [](TdlgStockConfirm& d) { d.ClearStockDate(); }, "入库日期不允许为空！"},
        {"no date out", false, [](TdlgStockConfirm& d) { d.ClearStockDate(); }, "出库日期不允许为空！"},
        {"no shop in", true, [](TdlgStockConfirm& d) { d.cbxDept->setCurrentIndex(0); },
         "入库门店不允许为空！"},
        {"no shop out", false, [](TdlgStockConfirm& d) { d.cbxDept->setCurrentIndex(0); },
         "出库门店不允许为空！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        auto dlg = open(c.in, "总店");
        dlg->edtAmount->setValue(1);
        c.spoil(*dlg);
        clickOK(*dlg);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, MessageKind::Warning);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(count("StockOrder"), 0);
    }
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM NewID").scalar().toInt(), 0) << "no counter drawn";
}

TEST_P(StockDialogsTest, GoingOutBeyondStockIsRefusedOrAskedAsTheSettingSays) {
    stockIn(11, 3, 4);
    struct Case {
        const char* name;
        bool refuse;
        std::deque<bool> answers;
        MessageKind kind;
        const char* text;
        bool written;
    };
    const std::vector<Case> cases = {
        {"forbidden", true, {}, MessageKind::Warning, "出库数量大于现有库存数量，不允许出库！", false},
        {"asked, no",
         false,
         {false},
         MessageKind::Question,
         "出库数量大于现有库存数量，是否确定超库存出库！",
         false},
        {"asked, yes",
         false,
         {true},
         MessageKind::Question,
         "出库数量大于现有库存数量，是否确定超库存出库！",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        shown.answers = c.answers;
        auto dlg = open(false, "总店", c.refuse);
        dlg->edtAmount->setValue(5);
        clickOK(*dlg);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].kind, c.kind);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(dlg->isVisible(), !c.written);
        EXPECT_EQ(count("StockOrder"), c.written ? 2 : 1);
        if (c.written) {
            EXPECT_EQ(shown.back().text, "出库完成！");
            EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), -2);
            EXPECT_DOUBLE_EQ(dlg->Price, 4) << "the depot's unit cost";
        }
    }
}

TEST_P(StockDialogsTest, StockGoneSinceTheDialogOpenedFailsThePostingAndWritesNothing) {
    stockIn(11, 3, 4);
    auto dlg = open(false, "总店", true);
    EXPECT_EQ(dlg->edtStockSum->text(), "3.00");

    // Another desktop issues 2 while the dialog is open.
    TStockConfirmPosting other;
    other.CompID = 1;
    other.InvCode = "CH000001";
    other.IsStockIn = false;
    other.StockOrderType = "其它出库";
    other.Amount = 2;
    other.StockDate = QDate(2024, 2, 29);
    other.DeptID = "01";
    other.DepotID = 11;
    other.Now = QDateTime(QDate(2024, 2, 29), QTime(10, 0));
    ASSERT_TRUE(other.Post(*tdb->openAnother()).isEmpty());

    dlg->edtAmount->setValue(3);
    clickOK(*dlg);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, MessageKind::Information);
    EXPECT_EQ(shown[0].text, "出库失败，原因：出库数量大于现有库存数量，不允许出库！");
    EXPECT_EQ(dlg->result(), QDialog::Rejected) << "a failed posting is no success for the opener";
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(count("StockOrder"), 2);
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), 1);
}

TEST_P(StockDialogsTest, CancelClosesWithoutWriting) {
    auto dlg = open(true, "总店");
    dlg->edtAmount->setValue(2);
    dlg->findChild<QPushButton*>("btnNO")->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(count("StockOrder"), 0);
    EXPECT_TRUE(shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, StockDialogsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
