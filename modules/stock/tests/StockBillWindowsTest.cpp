// The stock bill lists of the module Larder, opened offscreen as the shell opens them.
#include "AssemblyUtils.h"
#include "ControlFit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "FakeClientShell.h"
#include "Field.h"
#include "GridTyping.h"
#include "MessageRecorder.h"
#include "NumberText.h"
#include "PdfText.h"
#include "Query.h"
#include "ReferredRows.h"
#include "ReportEngine.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TdmlPurchaseReturn_D.h"
#include "TdmlPurchase_D.h"
#include "TdmlSales_D.h"
#include "TdmlStockBill_D.h"
#include "TestDatabase.h"
#include "TfrmAdjustmentPrice.h"
#include "TfrmAllocateStock.h"
#include "TfrmOtherStockIn.h"
#include "TfrmOtherStockOut.h"
#include "TfrmPriorStock.h"
#include "TfrmStockBill_Edit.h"
#include "TfrmStockCount.h"
#include "TfrmTradeBill.h"
#include "TfrmTradeBill_Edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using db::Query;

namespace {

// Fixture per database engine: a schema with company 1's shop 01 and depot 11, the module assembly
// on the test connection with user 张三, and a fake shell answering the login values; TearDown
// unsets the global shell and connection so no later test sees them.
class StockBillWindowsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        // The login shop the shell names, with its depot.
        testsupport::ensureRow(tdb->conn(), QStringLiteral("Depot"), {QStringLiteral("DepotID")},
                               {{QStringLiteral("CompID"), 1},
                                {QStringLiteral("DepotID"), 11},
                                {QStringLiteral("DepotName"), QStringLiteral("总店仓库")}});
        testsupport::ensureShop(tdb->conn(), 1, QStringLiteral("01"), 11, QStringLiteral("总店"));
        // The assembly is a global reached through GetAssembly, and the windows read company, user
        // and connection from it.
        GetAssembly()->CompID = 1;
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &tdb->conn();
        // The values the windows ask the shell for: login department, depot and manager flag, all
        // as strings.
        shell.values = {{"DEPTID", "01"},
                        {"DEPTNAME", "总店"},
                        {"DEPOTID", "11"},
                        {"DEPOTNAME", "总店仓库"},
                        {"USERISMANAGER", "Y"}};
        SetShellWindow(&shell);
    }
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }

    // Opens list window T owned by the shell with every right granted and the given JSON
    // parameters; Initialise, show and processEvents run first so any query made on opening has
    // finished before the test reads it.
    template <class T> std::unique_ptr<T> open(const QString& params = QStringLiteral("{}")) {
        auto w = std::make_unique<T>(&shell);
        w->SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            params);
        w->Initialise();
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Writes a draft 在制 bill of type 其它入库 for company 1, shop 01 and depot 11, dated at midnight
    // of the given day.
    void bill(qint64 id, const QString& number, const QDate& date) {
        Query(tdb->conn(),
              "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
              "DepotID, StockOrderType, State) VALUES (1, :ID, :N, :D, '01', 11, '其它入库', '在制')")
            .bind("ID", id)
            .bind("N", number)
            .bind("D", QDateTime(date, QTime(0, 0)))
            .exec();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder boxes;
};

TEST_P(StockBillWindowsTest, EveryStockBillListOpensWithItsTypesBills) {
    // Each list window paired with the bill type its data module must report.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<TfrmStockBill>()>>> windows = {
        {"期初库存", [this] { return open<TfrmPriorStock>(); }},
        {"其它入库", [this] { return open<TfrmOtherStockIn>(); }},
        {"其它出库", [this] { return open<TfrmOtherStockOut>(); }},
        {"调拨出库", [this] { return open<TfrmAllocateStock>(); }},
        {"库存调价", [this] { return open<TfrmAdjustmentPrice>(); }},
        {"库存盘点", [this] { return open<TfrmStockCount>(); }},
    };
    for (const auto& [type, make] : windows) {
        SCOPED_TRACE(type);
        auto w = make();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->dml->Kind().Type, QString::fromUtf8(type));
        EXPECT_TRUE(w->dml->qryClientData->active()) << "today's bills are listed at once";
        // The streamed boxes.back() is evaluated only when the expectation fails, that is only
        // when boxes is non-empty.
        EXPECT_TRUE(boxes.empty()) << boxes.back().text.toStdString();
    }
}

TEST_P(StockBillWindowsTest, OpenedWithABillsNumberAndDateItListsThatBillAndFollowsNewParameters) {
    // Two bills share a date and a third has another, so only the number tells 502 from 501.
    bill(501, "OI-20240105-0001", QDate(2024, 1, 5));
    bill(502, "OI-20240105-0002", QDate(2024, 1, 5));
    bill(503, "OI-20240210-0001", QDate(2024, 2, 10));
    auto w = open<TfrmOtherStockIn>(
        QStringLiteral(R"({"StockOrderNumber":"OI-20240105-0002","StockOrderDate":"2024-01-05 00:00:00"})"));
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(w->dml->qryClientData->value("StockOrderID").toLongLong(), 502);
    // SetParams on an open window lists the bill the new number names; this date has no time part,
    // unlike the one given at opening.
    w->SetParams(QStringLiteral(R"({"StockOrderNumber":"OI-20240210-0001","StockOrderDate":"2024-02-10"})"));
    ASSERT_EQ(w->dml->qryClientData->recordCount(), 1);
    EXPECT_EQ(w->dml->qryClientData->value("StockOrderID").toLongLong(), 503);
}

// Both bills are dated 2023, outside the period a list opens on, so neither lists at first.
TEST_P(StockBillWindowsTest, OnlyTheCountListQueriesWhenTheCustomPeriodIsChosen) {
    for (const char* type : {"其它入库", "库存盘点"})
        Query(tdb->conn(),
              "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
              "DepotID, StockOrderType, State) VALUES (1, :ID, :N, :D, '01', 11, :T, '在制')")
            .bind("ID", QString::fromUtf8(type) == QStringLiteral("其它入库") ? 601 : 602)
            .bind("N", QString::fromUtf8(type))
            .bind("D", QDateTime(QDate(2023, 6, 1), QTime(0, 0)))
            .bind("T", QString::fromUtf8(type))
            .exec();
    const struct {
        const char* type;
        std::function<std::unique_ptr<TfrmStockBill>()> make;
        // How many bills list right after 自定义 is chosen: 0 for 其它入库, 1 for 库存盘点, whose only bill
        // is 602.
        int listedAfterCustom;
    } cases[] = {
        {"其它入库", [this] { return open<TfrmOtherStockIn>(); }, 0}, // waits for 查找
        {"库存盘点", [this] { return open<TfrmStockCount>(); }, 1},   // every count bill at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto w = c.make();
        EXPECT_EQ(w->dml->qryClientData->recordCount(), 0) << "opens on today's bills";
        QComboBox* presets = w->cbxOrderDate->cbxPeriod;
        // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's
        // pick would emit it.
        presets->setCurrentIndex(presets->findText(QStringLiteral("自定义")));
        emit presets->activated(presets->currentIndex());
        EXPECT_EQ(w->dml->qryClientData->recordCount(), c.listedAfterCustom);
    }
}

TEST_P(StockBillWindowsTest, OnlyDraftBillsMayBeEditedOrDeletedFromTheList) {
    bill(501, "OI-20240105-0001", QDate(2024, 1, 5));
    // Audited, so the bill is no longer a draft.
    Query(tdb->conn(), "UPDATE StockOrder SET State = '审核' WHERE StockOrderID = 501").exec();
    auto w = open<TfrmOtherStockIn>(QStringLiteral(R"({"StockOrderNumber":"OI-20240105-0001"})"));
    // Query takes an SQL condition on the header alias h and lists just this bill as the current
    // record.
    w->dml->Query(QStringLiteral("h.StockOrderID = 501"));
    w->btnEditClick();
    EXPECT_EQ(boxes.back().text, "该入库单不是\"在制\"状态，不允许编辑！");
    w->btnDeleteClick();
    EXPECT_EQ(boxes.back().text, "该入库单不是\"在制\"状态，不允许删除！");
    // Both refusals leave the bill in place.
    EXPECT_EQ(Query(tdb->conn(), "SELECT COUNT(*) FROM StockOrder").scalar().toInt(), 1);
}

TEST_P(StockBillWindowsTest, ATransfersEditorPostsWithItsFirstStateButtonAndAuditsWithItsSecond) {
    // Depot 12 is the transfers' receiving depot.
    Query(tdb->conn(), "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 12, '分店仓库')").exec();
    Query(tdb->conn(),
          "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, StockPrice) VALUES (1, 'A', '机油', "
          "'桶', 5)")
        .exec();
    // Writes a bill from depot 11 to 12 with one line of 2 at 5, amount 10; column is the prefix
    // of the line's quantity and amount columns, RK or CK.
    const auto write = [&](qint64 id, const char* type, const char* state, const char* column) {
        Query(tdb->conn(),
              "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
              "DepotID, InDepotID, StockOrderType, State, TotalSum) VALUES (1, :ID, :N, :D, '01', 11, "
              "12, :T, :S, 10)")
            .bind("ID", id)
            .bind("N", QStringLiteral("X-%1").arg(id))
            .bind("D", QDateTime(QDate(2024, 1, 5), QTime(0, 0)))
            .bind("T", QString::fromUtf8(type))
            .bind("S", QString::fromUtf8(state))
            .exec();
        Query(tdb->conn(),
              QStringLiteral("INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, "
                             "InvUnit, NoTaxPrice, TaxPrice, %1Amount, %1NoTaxTotalSum, %1TaxTotalSum) "
                             "VALUES (1, :ID, :ID, 'A', '桶', 5, 5, 2, 10, 10)")
                  .arg(QLatin1String(column)))
            .bind("ID", id)
            .exec();
    };
    // 601 is a posted stock-in bill, 602 and 603 audited transfers listed together so the test can
    // see the list keep both after 602 is posted.
    write(601, "其它入库", "入帐", "RK");
    write(602, "调拨出库", "审核", "CK");
    write(603, "调拨出库", "审核", "CK");
    auto w = open<TfrmAllocateStock>();
    w->dml->Query(QStringLiteral("h.StockOrderID IN (602, 603)"));
    // locate makes 602 the current record, the one the editor's buttons act on.
    ASSERT_TRUE(w->dml->qryClientData->locate(QStringLiteral("StockOrderID"), 602));
    TfrmStockBill_Edit& e = *w->frmEdit;
    // ApplyRights sets the state buttons' captions from the current bill's type and state.
    e.ApplyRights();
    // A transfer's first state button is 入帐.
    EXPECT_EQ(e.btnVetting->text(), "入帐");
    EXPECT_EQ(e.btnCheckout->text(), "反审") << "the audited bill offers its withdrawal";
    boxes.clear();
    // Posting 602 sets its state to 入帐 and produces one 调拨入库 bill, both checked below.
    e.btnVettingClick();
    EXPECT_EQ(boxes.back().text, "该调拨单入帐成功！");
    EXPECT_EQ(Query(tdb->conn(), "SELECT State FROM StockOrder WHERE StockOrderID = 602").scalar().toString(),
              "入帐");
    // The list keeps its other bills and stays on the posted one, now shown as posted.
    EXPECT_EQ(w->dml->qryClientData->recordCount(), 2);
    // The list stays on 602 rather than moving to another row.
    EXPECT_EQ(w->dml->qryClientData->value(QStringLiteral("StockOrderID")).toLongLong(), 602);
    EXPECT_EQ(w->dml->qryClientData->value(QStringLiteral("State")).toString(), "入帐");
    EXPECT_EQ(Query(tdb->conn(), "SELECT COUNT(*) FROM StockOrder WHERE StockOrderType = '调拨入库'")
                  .scalar()
                  .toInt(),
              1);
    EXPECT_EQ(e.btnCheckout->text(), "反审");
    // Once posted the bill is no longer 审核, so the withdrawal is refused and the state stays 入帐.
    e.btnCheckoutClick();
    EXPECT_EQ(boxes.back().text, "该调拨单不是\"审核\"状态,不允许反审操作！");
    EXPECT_EQ(Query(tdb->conn(), "SELECT State FROM StockOrder WHERE StockOrderID = 602").scalar().toString(),
              "入帐");

    // The other bills keep 审核 first.
    auto in = open<TfrmOtherStockIn>();
    EXPECT_EQ(in->frmEdit->btnVetting->text(), "审核");
    EXPECT_EQ(in->frmEdit->btnCheckout->text(), "入帐");
}

TEST_P(StockBillWindowsTest, BillsPrintWithTheirTypesTemplateAndTheCompanysTitle) {
    Query(tdb->conn(), "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 12, '分店仓库')").exec();
    Query(tdb->conn(),
          "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit) VALUES (1, 'A', '机油', '桶')")
        .exec();
    // PrintTitle is put before the bill type's title, giving the heading 星光汽车库存调拨单 checked below.
    Query(tdb->conn(), "INSERT INTO SystemParam (CompID, PrintTitle) VALUES (1, '星光汽车')").exec();
    Query(tdb->conn(),
          "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, DepotID, "
          "InDepotID, StockOrderType, State, BusinessMan) VALUES (1, 602, 'DB-20240105-0001', :D, '01', 11, "
          "12, "
          "'调拨出库', '在制', '李四')")
        .bind("D", QDateTime(QDate(2024, 1, 5), QTime(9, 0)))
        .exec();
    // One line of 3 at 5; its stored amount 15 must print as 15.00.
    Query(tdb->conn(),
          "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, InvUnit, NoTaxPrice, "
          "CKAmount, CKNoTaxTotalSum) VALUES (1, 1, 602, 'A', '桶', 5, 3, 15)")
        .exec();
    auto w = open<TfrmAllocateStock>();
    w->dml->Query(QStringLiteral("h.StockOrderID = 602"));
    TfrmStockBill_Edit& e = *w->frmEdit;
    e.ApplyRights();
    // isVisibleTo the editor tells whether the button would show along with the editor, whether or
    // not the editor is on screen.
    const auto shown = [](const TfrmStockBill* list, const char* button) {
        return list->frmEdit->findChild<QPushButton*>(QLatin1String(button))->isVisibleTo(list->frmEdit);
    };
    EXPECT_TRUE(shown(w.get(), "btnPrint"));
    EXPECT_TRUE(shown(w.get(), "btnPreview"));
    EXPECT_TRUE(e.findChild<QPushButton*>(QStringLiteral("btnPreview"))->isEnabled());
    QString printed;
    // Preview hands its engine to ShowReport, replaced here so the printed text is captured
    // instead of a window opening.
    e.ShowReport = [&](report::ReportEngine& engine) { printed = testsupport::printedText(engine); };
    e.btnPreviewClick();
    for (const char* text :
         {"星光汽车库存调拨单", "DB-20240105-0001", "总店仓库", "分店仓库", "李四", "机油", "15.00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();

    // Other stock-in previews only; counts and price adjustments are not printed.
    const auto in = open<TfrmOtherStockIn>();
    EXPECT_FALSE(shown(in.get(), "btnPrint"));
    EXPECT_TRUE(shown(in.get(), "btnPreview"));
    // Each temporary window is destroyed at the end of its full expression.
    EXPECT_FALSE(shown(open<TfrmStockCount>().get(), "btnPreview"));
    EXPECT_FALSE(shown(open<TfrmAdjustmentPrice>().get(), "btnPreview"));
}

// An editor whose employee picker answers with one keeper of the branch shop.
class KeeperPickingEditor : public TfrmStockBill_Edit {
public:
    using TfrmStockBill_Edit::TfrmStockBill_Edit;
    // Counts picker calls, so the test can tell the picker did not run while browsing.
    int asked = 0;

protected:
    // Answers as a picker would: one record whose PERSON_RZBM 02 leads the editor to shop 02's ID
    // and name.
    QString RunPersonPicker() override {
        ++asked;
        return QStringLiteral(R"({"Records":[{"PERSON_ID":"P02","PERSON_NAME":"王五","PERSON_RZBM":"02"}]})");
    }
};

TEST_P(StockBillWindowsTest, TheKeeperPickerSetsTheKeeperAndHisShopWhileEditingOnly) {
    // Shop 02 must exist in Dept for the editor to find its name 分店.
    Query(tdb->conn(),
          "INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled) VALUES "
          "(1, '02', '分店', '', 'Y', 'Y', 'N')")
        .exec();
    auto w = open<TfrmOtherStockIn>();
    // The replacement editor, a child of the list, takes the list's place through SetCardEdit; the
    // list's own frmEdit is put back at the end before this editor is destroyed.
    KeeperPickingEditor editor(QStringLiteral("其它入库"), w.get());
    w->SetCardEdit(&editor);
    editor.ApplyRights();
    EXPECT_FALSE(editor.btnPerson->isEnabled());
    editor.btnPersonClick();
    EXPECT_EQ(editor.asked, 0) << "no picker while browsing";
    // New puts the editor into editing, which enables the picker button.
    editor.btnNewClick();
    EXPECT_TRUE(editor.btnPerson->isEnabled());
    editor.btnPersonClick();
    EXPECT_EQ(w->dml->qryClientData->value("BusinessMan").toString(), "王五");
    EXPECT_EQ(w->dml->qryClientData->value("DeptID").toString(), "02");
    EXPECT_EQ(w->dml->qryClientData->value("DeptName").toString(), "分店");
    // Cancel drops the new bill so nothing is left being edited when the editor goes.
    editor.btnCancelClick();
    w->SetCardEdit(w->frmEdit);
}

// An editor whose goods picker answers with one goods item.
class GoodsPickingEditor : public TfrmStockBill_Edit {
public:
    using TfrmStockBill_Edit::TfrmStockBill_Edit;

protected:
    // Ignores both arguments and answers with goods A at stock price 5, the Inventory row the
    // tests insert.
    QString RunGoodsPicker(const QString&, const QString&) override {
        return QStringLiteral(
            R"({"Records":[{"InvCode":"A","InvName":"机油","InvUnit":"桶","StockPrice":5}]})");
    }
};

// The clerk who wrote a bill goes on with it in the same editor, nothing read again in between.
TEST_P(StockBillWindowsTest, ABillSavedInItsEditorIsChangedSavedAgainAndDeletedThere) {
    // The picked goods must exist in Inventory.
    Query(tdb->conn(),
          "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, StockPrice) VALUES (1, 'A', '机油', "
          "'桶', 5)")
        .exec();
    auto w = open<TfrmOtherStockOut>();
    GoodsPickingEditor editor(QStringLiteral("其它出库"), w.get());
    w->SetCardEdit(&editor);
    editor.ApplyRights();
    // The list's header dataset, shared with the editor, so the values read here are those the
    // editor holds.
    db::ClientDataSet& h = *w->dml->qryClientData;
    // Reads a column of the single StockOrder row; this test writes only one bill.
    const auto stored = [&](const char* column) {
        return Query(tdb->conn(), QStringLiteral("SELECT %1 FROM StockOrder").arg(QLatin1String(column)))
            .scalar()
            .toString();
    };
    boxes.clear();
    editor.btnNewClick();
    // The new line gets goods A from the picker before the save.
    editor.btnNewRowClick();
    editor.btnSaveClick();
    // On failure the last box's text explains why the save did not finish.
    ASSERT_FALSE(h.isEditing()) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
    EXPECT_EQ(stored("State"), "在制");
    EXPECT_EQ(h.value("IsCensor").toString(), "N") << "the editor holds what the database filled in";

    editor.btnEditClick();
    ASSERT_TRUE(h.isEditing()) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
    h.setValue("Memo", QStringLiteral("改过"));
    editor.btnSaveClick();
    EXPECT_FALSE(h.isEditing());
    EXPECT_EQ(stored("Memo"), "改过");
    editor.btnEditClick();
    h.setValue("Memo", QStringLiteral("再改"));
    editor.btnSaveClick();
    EXPECT_EQ(stored("Memo"), "再改");
    // After the second save the header dataset keeps no pending changes.
    EXPECT_EQ(h.changeCount(), 0);

    // Delete removes the bill and its lines together.
    editor.btnDeleteClick();
    EXPECT_EQ(Query(tdb->conn(), "SELECT COUNT(*) FROM StockOrder").scalar().toInt(), 0);
    EXPECT_EQ(Query(tdb->conn(), "SELECT COUNT(*) FROM StockOrderItem").scalar().toInt(), 0);
    // One box since clear: the delete question; none of the saves raised any.
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
    EXPECT_EQ(boxes.back().text, "记录删除后不可恢复，您确定要删除当前记录？")
        << "asked, and nothing refused";
    w->SetCardEdit(w->frmEdit);
}

// The stock bill kinds whose lines carry a quantity, a price and their amount, with the bill's
// total over the amounts: the list that holds the kind's editor, and the prefix of the lines'
// quantity and amount columns (RKAmount, RKNoTaxTotalSum, RKTaxTotalSum; Amount, NoTaxTotalSum...).
struct PricedLineKind {
    // The bill type's text; prefix is empty for 库存盘点 and 库存调价, whose line columns have none.
    const char* type;
    std::function<std::unique_ptr<TfrmStockBill>()> open;
    const char* prefix;
};

// A priced stock bill's editor on its list, shown and active as the clerk has it, its goods picker
// answering with goods A at 5; the lines are typed into the editor's grid.
class StockBillLineCells : public StockBillWindowsTest {
protected:
    // Adds depot 12 for transfers and goods A at 5 to the base fixture.
    void SetUp() override {
        StockBillWindowsTest::SetUp();
        Query(tdb->conn(), "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 12, '分店仓库')")
            .exec();
        Query(tdb->conn(),
              "INSERT INTO Inventory (CompID, InvCode, InvName, InvUnit, StockPrice) VALUES (1, 'A', '机油', "
              "'桶', 5)")
            .exec();
    }
    void TearDown() override {
        // close runs before the base TearDown, so the windows go while the shell and connection
        // they use are still set.
        close();
        StockBillWindowsTest::TearDown();
    }

    // The six priced kinds with their prefixes; start also sets an in-depot for 调拨出库.
    std::vector<PricedLineKind> Kinds() {
        return {{"其它入库", [this] { return opened<TfrmOtherStockIn>(); }, "RK"},
                {"其它出库", [this] { return opened<TfrmOtherStockOut>(); }, "CK"},
                {"调拨出库", [this] { return opened<TfrmAllocateStock>(); }, "CK"},
                {"库存盘点", [this] { return opened<TfrmStockCount>(); }, ""},
                {"期初库存", [this] { return opened<TfrmPriorStock>(); }, "RK"},
                {"库存调价", [this] { return opened<TfrmAdjustmentPrice>(); }, ""}};
    }
    // Returns each concrete list as its base pointer so every kind fits one std::function type.
    template <class T> std::unique_ptr<TfrmStockBill> opened() { return open<T>(); }

    // The kind's list with its editor shown, on a new bill (新增) whose shop and depots are chosen.
    void start(const PricedLineKind& kind) {
        // Any previous kind's windows go first, so a test can call start once per kind in a loop.
        close();
        m_kind = &kind;
        bill = kind.open();
        const QString type = QString::fromUtf8(kind.type);
        editor = std::make_unique<GoodsPickingEditor>(type, bill.get(), type == QStringLiteral("调拨出库"));
        bill->SetCardEdit(editor.get());
        editor->show();
        editor->activateWindow();
        // The editor must be the active window for the clicks and keys typed into its grid to
        // reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        click("btnNew");
        // An ASSERT in a void helper returns only from the helper; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emNew);
        db::ClientDataSet& h = head();
        // Shop 01 and depot 11 are the fixture's; a transfer also needs depot 12 to receive it.
        h.setValue(QStringLiteral("DeptID"), QStringLiteral("01"));
        h.setValue(QStringLiteral("DepotID"), 11);
        if (type == QStringLiteral("调拨出库"))
            h.setValue(QStringLiteral("InDepotID"), 12);
    }
    void close() {
        // The list's own editor is put back before the replacement is destroyed, so the list is
        // not left pointing at a deleted editor.
        if (bill)
            bill->SetCardEdit(bill->frmEdit);
        // The editor is a child of bill and is destroyed first, which removes it from bill's
        // children; resetting bill first would delete it through Qt and then again through the
        // unique_ptr.
        editor.reset();
        bill.reset();
    }
    // 插行, the goods typed where the kind has no picker, then the two cells in turn: the first is
    // written as the second is entered, the second left open.
    void typeLine(const QString& firstField, const QString& first, const QString& lastField,
                  const QString& last) {
        click("btnNewRow");
        ASSERT_TRUE(lines().isEditing());
        // Kinds whose picker fills InvCode on 插行 skip this; the others still have it empty and get
        // A typed in.
        if (lines().value(QStringLiteral("InvCode")).toString().isEmpty())
            ASSERT_TRUE(testsupport::TypeIntoCell(grid(), QStringLiteral("InvCode"), QStringLiteral("A")));
        ASSERT_TRUE(testsupport::TypeIntoCell(grid(), firstField, first));
        ASSERT_TRUE(testsupport::TypeIntoCell(grid(), lastField, last));
    }
    // 保存, 修改 as the clerk clicks them: the toolbar's buttons take no focus, so a cell stays open.
    void click(const char* button) {
        // A real mouse click rather than a call to the slot, so the save runs with the grid's cell
        // still open, as it does for the clerk.
        QTest::mouseClick(editor->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        QApplication::processEvents();
    }
    std::string lastBox() const { return boxes.empty() ? std::string() : boxes.back().text.toStdString(); }

    // E.g. prefix RK gives RKAmount, RKNoTaxTotalSum and RKTaxTotalSum; an empty prefix gives
    // Amount, NoTaxTotalSum and TaxTotalSum.
    QString quantity() const { return QLatin1String(m_kind->prefix) + QStringLiteral("Amount"); }
    QString amount() const { return QLatin1String(m_kind->prefix) + QStringLiteral("NoTaxTotalSum"); }
    QString taxAmount() const { return QLatin1String(m_kind->prefix) + QStringLiteral("TaxTotalSum"); }
    db::ClientDataSet& head() const { return *bill->dml->qryClientData; }
    db::ClientDataSet& lines() const { return *bill->dml->qryClientDetail; }
    grid::DBGrid& grid() const { return *editor->findChild<grid::DBGrid*>(QStringLiteral("grdDetail")); }
    QLineEdit* openCell() const { return testsupport::OpenCell(grid()); }
    // A column of the bill's line, or of the bill, as stored.
    double storedLine(const QString& column) const {
        return Query(tdb->conn(),
                     QStringLiteral("SELECT %1 FROM StockOrderItem WHERE StockOrderID = :B").arg(column))
            .bind("B", head().value(QStringLiteral("StockOrderID")))
            .scalar()
            .toDouble();
    }
    double storedBill(const char* column) const {
        return Query(tdb->conn(), QStringLiteral("SELECT %1 FROM StockOrder WHERE StockOrderID = :B")
                                      .arg(QLatin1String(column)))
            .bind("B", head().value(QStringLiteral("StockOrderID")))
            .scalar()
            .toDouble();
    }
    // The line of this quantity and price, and the bill of its amount, stored and shown.
    void expectSaved(double q, double price) const {
        const double a = q * price;
        EXPECT_EQ(storedLine(QStringLiteral("COUNT(*)")), 1);
        EXPECT_EQ(storedLine(quantity()), q);
        EXPECT_EQ(storedLine(QStringLiteral("NoTaxPrice")), price);
        EXPECT_EQ(storedLine(QStringLiteral("TaxPrice")), price) << "at no tax";
        EXPECT_EQ(storedLine(amount()), a) << "the amount of the typed figures";
        EXPECT_EQ(storedLine(taxAmount()), a);
        // All three bill totals equal the single line's amount, at no tax.
        for (const char* total : {"NoTaxTotalSum", "TaxTotalSum", "TotalSum"})
            EXPECT_EQ(storedBill(total), a) << total;
        EXPECT_EQ(head().value(QStringLiteral("TotalSum")).toDouble(), a) << "as the bill shows it";
        // For these sums the box shows two decimals and no separators, e.g. 50.00.
        EXPECT_EQ(editor->edtTotalSum->text().toStdString(), QString::number(a, 'f', 2).toStdString());
        EXPECT_EQ(lines().value(amount()).toDouble(), a) << "as the line shows it";
    }

    std::unique_ptr<TfrmStockBill> bill;
    std::unique_ptr<GoodsPickingEditor> editor;

private:
    // Set by start; the column helpers read its prefix, so they work only after start.
    const PricedLineKind* m_kind = nullptr;
};

// A price or quantity typed into a new line and left in its open cell while 保存 is clicked is
// saved with the line's arithmetic: the line's amount and the bill's totals are those of the typed
// figure, as the editor shows them.
TEST_P(StockBillLineCells, ALineValueLeftInItsOpenCellIsSavedWithItsAmountAndTheBillsTotal) {
    // Each of the six kinds with the price or the quantity left open: twelve saves, each of 4 at
    // 12.5 = 50.
    for (const PricedLineKind& kind : Kinds())
        for (const bool priceLast : {true, false}) {
            SCOPED_TRACE(std::string(kind.type) + (priceLast ? ", price left open" : ", quantity left open"));
            ASSERT_NO_FATAL_FAILURE(start(kind));
            const QString price = QStringLiteral("NoTaxPrice");
            if (priceLast)
                ASSERT_NO_FATAL_FAILURE(
                    typeLine(quantity(), QStringLiteral("4"), price, QStringLiteral("12.5")));
            else
                ASSERT_NO_FATAL_FAILURE(
                    typeLine(price, QStringLiteral("12.5"), quantity(), QStringLiteral("4")));
            // The second cell must still be open when 保存 is clicked, or the case would not test an
            // open cell.
            ASSERT_TRUE(grid().isEditorOpen());
            boxes.clear();
            click("btnSave");
            ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse) << lastBox();
            EXPECT_TRUE(boxes.empty()) << lastBox();
            expectSaved(4, 12.5);
        }
}

// The saved bill changed (修改) with a figure left in its open cell is saved again with it; a text
// the price cannot take stops the 保存 in words, the text staying in its open cell and nothing
// written, until it is mended.
TEST_P(StockBillLineCells, ABillChangedInAnOpenCellIsSavedAgainAndARefusedTextStopsTheSave) {
    for (const PricedLineKind& kind : Kinds()) {
        SCOPED_TRACE(kind.type);
        ASSERT_NO_FATAL_FAILURE(start(kind));
        ASSERT_NO_FATAL_FAILURE(
            typeLine(quantity(), QStringLiteral("4"), QStringLiteral("NoTaxPrice"), QStringLiteral("12.5")));
        // The first save stores 4 at 12.5 = 50 before the bill is changed.
        click("btnSave");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse) << lastBox();

        click("btnEdit");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit) << lastBox();
        // Only the quantity is retyped and left open: 6 × 12.5 = 75.
        ASSERT_TRUE(testsupport::TypeIntoCell(grid(), quantity(), QStringLiteral("6")));
        click("btnSave");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse) << lastBox();
        expectSaved(6, 12.5);

        click("btnEdit");
        // 12,34 is a text the price does not take, so the save must stop.
        ASSERT_TRUE(testsupport::TypeIntoCell(grid(), QStringLiteral("NoTaxPrice"), QStringLiteral("12,34")));
        boxes.clear();
        click("btnSave");
        EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
        EXPECT_EQ(lastBox(), "【单价】请输入数字");
        QLineEdit* cell = openCell();
        ASSERT_NE(cell, nullptr) << "the cell stays open";
        EXPECT_EQ(cell->text().toStdString(), "12,34");
        // The stored line and total keep the previous save's 12.5 and 75.
        EXPECT_EQ(storedLine(QStringLiteral("NoTaxPrice")), 12.5);
        EXPECT_EQ(storedBill("TotalSum"), 75);

        cell->selectAll();
        // Replacing the text with 10 gives 6 × 10 = 60.
        QTest::keyClicks(cell, QStringLiteral("10"));
        boxes.clear();
        click("btnSave");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse) << lastBox();
        EXPECT_TRUE(boxes.empty()) << lastBox();
        expectSaved(6, 10);
    }
}

// Money is held to the cent on 其它入库's lines, as typed and as derived: a third decimal typed
// into an amount (a fifth into a price) is refused in words at 保存, the cell staying open and
// nothing written; an amount a quantity and price give is rounded half away from zero to the cent,
// a price an amount over a quantity gives is held to four decimals; the bill's stored total is the
// sum of its stored lines, as its total box and the lines' footer show it.
TEST_P(StockBillLineCells, MoneyIsHeldToTheCentAsTypedAndAsDerived) {
    // Only the first kind, 其它入库; the assert stops the test if Kinds' order changes.
    const PricedLineKind kind = Kinds().front();
    ASSERT_STREQ(kind.type, "其它入库");
    // The cell a case types into: quantity, price or amount.
    enum Cell { Q, P, A };
    // Traced: 100 over 3 gives price 33.3333 at four decimals; 3 × 33.335 = 100.005 rounds to
    // 100.01; 14400.125 and 1.23456 are refused, then mended to 14400.13 and 1.2346, whose amount
    // 3 × 1.2346 = 3.7038 rounds to 3.70.
    const struct {
        const char* what;
        Cell first;
        const char* firstText;
        Cell last;
        const char* lastText;
        const char* refusal; // empty: saved as typed
        const char* mended;  // what the refused text is mended to
        double amount;       // the line's, as saved
        double price;
    } cases[] = {
        {"an amount over a quantity", Q, "3", A, "100", "", "", 100, 33.3333},
        {"a price times a quantity", Q, "3", P, "33.335", "", "", 100.01, 33.335},
        {"a third decimal typed into an amount", Q, "1", A, "14400.125", "【金额】最多两位小数", "14400.13",
         14400.13, 14400.13},
        {"a fifth decimal typed into a price", Q, "3", P, "1.23456", "【单价】最多四位小数", "1.2346", 3.7,
         1.2346},
    };
    // Amounts of every line saved so far; all the cases add lines to one bill.
    std::vector<double> savedAmounts;
    // One bill for every case: each adds a line, saves, then reopens with 修改 for the next.
    ASSERT_NO_FATAL_FAILURE(start(kind));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto field = [&](Cell cell) {
            return cell == Q ? quantity() : cell == P ? QStringLiteral("NoTaxPrice") : amount();
        };
        ASSERT_NO_FATAL_FAILURE(typeLine(field(c.first), QString::fromLatin1(c.firstText), field(c.last),
                                         QString::fromLatin1(c.lastText)));
        // The new line's ID, read before saving, picks out its stored row.
        const QVariant line = lines().value(QStringLiteral("StockOrderItemID"));
        const auto stored = [&](const QString& column) {
            return Query(tdb->conn(),
                         QStringLiteral("SELECT %1 FROM StockOrderItem WHERE StockOrderItemID = :L")
                             .arg(column))
                .bind("L", line)
                .scalar();
        };
        boxes.clear();
        click("btnSave");
        // An empty refusal means the save is expected to go through at once.
        if (*c.refusal) {
            EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
            EXPECT_EQ(lastBox(), c.refusal);
            QLineEdit* cell = openCell();
            ASSERT_NE(cell, nullptr) << "the cell stays open";
            EXPECT_EQ(cell->text().toStdString(), c.lastText);
            // Before the mended save the line has no stored row, so its amount reads as an invalid
            // QVariant.
            EXPECT_FALSE(stored(amount()).isValid()) << "nothing of the refused line written";
            cell->selectAll();
            QTest::keyClicks(cell, QString::fromLatin1(c.mended));
            click("btnSave");
        }
        // Saved at once or after mending, the editor must end in browse mode.
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse) << lastBox();
        EXPECT_EQ(stored(amount()).toDouble(), c.amount);
        EXPECT_EQ(stored(QStringLiteral("NoTaxPrice")).toDouble(), c.price);
        EXPECT_EQ(stored(taxAmount()).toDouble(), c.amount);
        savedAmounts.push_back(c.amount);
        double sum = 0;
        for (double a : savedAmounts)
            sum += a;
        // Rounded to the cent so the floating-point sum compares equal to the stored total, e.g.
        // 100 + 100.01 + 14400.13 + 3.70 = 14603.84 after all four.
        sum = db::RoundCents(sum);
        EXPECT_EQ(storedLine(QStringLiteral("SUM(") + amount() + QStringLiteral(")")), sum);
        for (const char* total : {"NoTaxTotalSum", "TaxTotalSum", "TotalSum"})
            EXPECT_EQ(storedBill(total), sum) << total;
        // The total box and the footer use the shared money format, with separators, e.g.
        // 14,603.84.
        EXPECT_EQ(editor->edtTotalSum->text(),
                  db::Field::format(db::FieldType::Currency, sum, db::kMoneyFormat));
        // Row 0 of the footer under the amount column holds the bill's sum.
        EXPECT_EQ(grid().footerText(0, grid().columns()->indexOf(amount())),
                  db::Field::format(db::FieldType::Currency, sum, db::kMoneyFormat))
            << "the footer's 合计";
        // Back into editing so the next case adds its line to the same bill.
        click("btnEdit");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit) << lastBox();
    }
}

// A trade list over its type's data module, as the purchase and sales modules open it.
template <class D> class TradeList : public TfrmTradeBill {
public:
    // Gives TfrmTradeBill a new data module of type D, so one template serves the purchase,
    // purchase return and sales lists.
    TradeList(const QString& caption, QWidget* owner) : TfrmTradeBill(new D, caption, owner) {}
};

// The windows of the bill types, docked in a 1366-pixel screen's shell.
std::vector<std::pair<const char*, std::function<std::unique_ptr<TfrmStockBill>(FakeClientShell*)>>>
BillLists() {
    // Wraps a constructor into a factory that grants every right, initialises the window and shows
    // it 1306 by 640, 60 pixels narrower than the screen.
    const auto list = [](auto make) {
        return [make](FakeClientShell* shell) {
            std::unique_ptr<TfrmStockBill> w = make(shell);
            w->SetRightsAndParams(
                QStringLiteral(
                    R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
                QStringLiteral("{}"));
            w->Initialise();
            w->resize(1366 - 60, 640);
            w->show();
            QApplication::processEvents();
            return w;
        };
    };
    return {
        {"其它入库", list([](FakeClientShell* s) { return std::make_unique<TfrmOtherStockIn>(s); })},
        {"调拨出库", list([](FakeClientShell* s) { return std::make_unique<TfrmAllocateStock>(s); })},
        {"采购入库", list([](FakeClientShell* s) {
             return std::make_unique<TradeList<TdmlPurchase_D>>(QStringLiteral("采购入库"), s);
         })},
        {"采购退货", list([](FakeClientShell* s) {
             return std::make_unique<TradeList<TdmlPurchaseReturn_D>>(QStringLiteral("采购退货"), s);
         })},
        {"销售出库", list([](FakeClientShell* s) {
             return std::make_unique<TradeList<TdmlSales_D>>(QStringLiteral("销售出库"), s);
         })},
    };
}

// The bill and order numbers of a list's criteria bar show a whole number however the bar is
// squeezed.
TEST_P(StockBillWindowsTest, EveryBillNumberBoxOfAListShowsAWholeNumber) {
    // Every list of BillLists, the three trade lists among them.
    for (const auto& [type, make] : BillLists()) {
        SCOPED_TRACE(type);
        std::unique_ptr<TfrmStockBill> w = make(&shell);
        const QList<QLineEdit*> numbers = w->findChildren<QLineEdit*>(
            QRegularExpression(QStringLiteral("^edt(StockOrderNumber|IndentNumber|"
                                              "OStockOrderNumber)$")));
        ASSERT_FALSE(numbers.isEmpty());
        // Only boxes whose top-level window is the list are checked; matching boxes in other
        // windows are skipped.
        for (QLineEdit* box : numbers)
            if (box->window() == w.get()) {
                EXPECT_TRUE(testsupport::ShowsWholeText(*box, QStringLiteral("RK-20261216-0001")))
                    << box->objectName().toStdString() << " is " << box->width() << " wide";
            }
    }
}

// An editor's header gives every box its full height and shows a whole bill number, however many
// rows the bill type's header has (a sales bill's has seven); its stamp covers none of them.
TEST_P(StockBillWindowsTest, EveryHeaderBoxOfABillEditorHasItsFullHeight) {
    for (const auto& [type, make] : BillLists()) {
        SCOPED_TRACE(type);
        std::unique_ptr<TfrmStockBill> w = make(&shell);
        TfrmStockBill_Edit* editor = w->frmEdit;
        // Trade lists keep their editor in frmTradeEdit instead of frmEdit.
        if (auto* trade = dynamic_cast<TfrmTradeBill*>(w.get()))
            editor = trade->frmTradeEdit;
        ASSERT_NE(editor, nullptr);
        editor->show();
        QApplication::processEvents();
        auto* header = editor->findChild<QFrame*>(QStringLiteral("pnlContent"));
        ASSERT_NE(header, nullptr);
        // SqueezedControls names header controls drawn below their full height; the joined list
        // must be empty.
        EXPECT_EQ(testsupport::SqueezedControls(*header).join(QStringLiteral(", ")).toStdString(), "");
        // The state stamp covers none of the header's fields.
        editor->ShowStamp(QStringLiteral("已入帐"));
        QApplication::processEvents();
        auto* stamp = editor->findChild<QLabel*>(QStringLiteral("imgStamp"));
        ASSERT_NE(stamp, nullptr);
        // ControlsUnder names controls the stamp overlaps; none may be named.
        EXPECT_EQ(testsupport::ControlsUnder(*stamp).join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_TRUE(
            testsupport::ShowsWholeText(*editor->edtStockOrderNumber, QStringLiteral("RK-20261216-0001")));
        // Hidden again so the next list's editor is checked on its own.
        editor->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockBillWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
// StockBillLineCells runs once per engine as well, on top of the base fixture's setup.
INSTANTIATE_TEST_SUITE_P(Engines, StockBillLineCells, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
