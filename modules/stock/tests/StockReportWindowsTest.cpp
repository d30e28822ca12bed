// The stock report windows of the module Larder and the movement dialog, opened offscreen on the
// seeded report fixture as the shell opens them: criteria, refusals, summary rows, action columns and
// links.
#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "DateBox.h"
#include "FakeClientShell.h"
#include "MessageRecorder.h"
#include "NumberBox.h"
#include "Query.h"
#include "QueryDialogCaptions.h"
#include "QueryPredicate.h"
#include "ReportFixture.h"
#include "StockAgeReport.h"
#include "StockReportCriteria.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdlgCX_StockAge_SZHL.h"
#include "TdlgCX_StockOrderTZ.h"
#include "TdlgQueryCondition.h"
#include "TdlgStockConfirm.h"
#include "TdmlBaseDBExp.h"
#include "TestDatabase.h"
#include "TfrmAdjustmentPrice.h"
#include "TfrmAllocateStock.h"
#include "TfrmCX_DeadStock.h"
#include "TfrmCX_InventoryPrice.h"
#include "TfrmCX_Requisitions.h"
#include "TfrmCX_StockAge.h"
#include "TfrmCX_StockSum.h"
#include "TfrmCX_StockTZ.h"
#include "TfrmExpense.h"
#include "TfrmOtherExpenses.h"
#include "TfrmOtherIncome.h"
#include "TfrmOtherStockIn.h"
#include "TfrmOtherStockOut.h"
#include "TfrmPriorStock.h"
#include "TfrmStockCount.h"
#include "TfrmStoreRequisition.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

namespace {

using testsupport::ReportFixture;

// The on-hand window with its modal steps answered: the quick dialog takes a quantity.
class OnHandWindow : public TfrmCX_StockSum {
public:
    using TfrmCX_StockSum::TfrmCX_StockSum;
    // Written into the quick dialog's amount box each time ExecStockDialog runs, so a test sets it
    // before clicking a stock-in or stock-out action.
    double quantity = 0;
    // The goods codes passed to ShowMovements, in call order, in place of opening a movement
    // window.
    QStringList movements;
    // Counts ExecStockDialog calls, which tells whether a quick action reached its dialog or was
    // refused before it.
    int dialogs = 0;

protected:
    // Replaces the modal run: the dialog is never shown; its amount is filled from quantity and
    // Accepted is returned at once.
    int ExecStockDialog(TdlgStockConfirm* dialog) override {
        ++dialogs;
        dialog->edtAmount->setValue(quantity);
        return QDialog::Accepted;
    }
    // Only the first argument, the goods code, is recorded; the other two are ignored.
    void ShowMovements(const QString& code, const QString&, const QString&) override { movements << code; }
};

// Parameterised by db::Engine, so every test below runs once against each engine listed by
// testsupport::engines().
class StockReportWindowsTest : public testing::TestWithParam<db::Engine> {
protected:
    // Each test gets a fresh database with the schema and the report fixture seeded for company 1.
    // The assembly's globals then point at that connection and at user P1. The shell answers depot
    // S1 and manager flag Y, which OnHandActionColumns later changes.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        ReportFixture::Seed(tdb->conn(), tdb->admin(), 1);
        GetAssembly()->CompID = 1;
        GetAssembly()->UserID = QStringLiteral("P1");
        GetAssembly()->UserName = QStringLiteral("张三");
        GetAssembly()->Connection = &tdb->conn();
        shell.values = {{"DEPTID", "S1"}, {"DEPTNAME", "一店"}, {"USERISMANAGER", "Y"}};
        SetShellWindow(&shell);
    }
    // Clears the global shell and connection pointers before the fixture's members, including the
    // database, are destroyed, so no global is left pointing at them.
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    // Opens a window as the shell would: parented to the fake shell, given all five rights with
    // empty params, initialised and shown. The event loop is then run once so work posted while
    // initialising and showing is handled before the test inspects the window.
    template <class T> std::unique_ptr<T> open() {
        auto w = std::make_unique<T>(&shell);
        w->SetRightsAndParams(
            QStringLiteral(
                R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
            QStringLiteral("{}"));
        w->Initialise();
        w->show();
        QApplication::processEvents();
        return w;
    }
    // The report grid is looked up by its object name grdEdit.
    static grid::DBGrid* grid(QWidget& w) { return w.findChild<grid::DBGrid*>(QStringLiteral("grdEdit")); }
    // The field name is turned into the grid column's index, and that cell's display text is read
    // from the model, so the value is formatted as the grid shows it.
    static QString cell(TfrmBaseReport& w, int row, const QString& field) {
        grid::DataSetModel* m = grid(w)->model();
        const int column = grid(w)->columns()->find(field)->index();
        return m->data(m->index(row, column), Qt::DisplayRole).toString();
    }
    // Summary rows are recognised by a bold font on their first column.
    static bool bold(TfrmBaseReport& w, int row) {
        grid::DataSetModel* m = grid(w)->model();
        return m->data(m->index(row, 0), Qt::FontRole).value<QFont>().bold();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    // Records every message box shown during the test; size() and back() tell how many appeared
    // and what the last one said.
    MessageRecorder boxes;
};

TEST_P(StockReportWindowsTest, StockAgeAsksForBracketsThenSplitsTheStock) {
    auto w = open<TfrmCX_StockAge>();
    // A reference date is set but no age brackets are saved yet, so the query is refused with
    // exactly one message.
    EXPECT_FALSE(w->Report->qryClientData->active()) << "the report opens empty";
    w->datCKRQ->setDate(ReportFixture::After());
    w->btnQuery2->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().text, QStringLiteral("没有设置货龄期，请先设置货龄！"));

    // The settings dialog keeps a broken setting open, then saves.
    TdlgCX_StockAge_SZHL dialog;
    // Only the first bracket's days are set and no names are given, so OK is refused with a
    // message about the second bracket's name and the dialog is not accepted.
    dialog.edtHLQ[0]->setValue(30);
    dialog.btnOKClick();
    EXPECT_EQ(boxes.back().text, QStringLiteral("第2货龄期名称不允许为空！"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Once both names are filled, the same OK accepts the dialog and saves the brackets.
    dialog.edtHLQMC[0]->setText(QStringLiteral("一月内"));
    dialog.edtHLQMC[1]->setText(QStringLiteral("更早"));
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // LoadSettings reads the saved brackets back and ApplySettings retitles and shows columns from
    // them. Bracket 1 is titled with its name over 数量, bracket 2 is visible, and bracket 3 is
    // hidden because only two brackets have names.
    ASSERT_TRUE(w->LoadSettings());
    w->ApplySettings();
    EXPECT_EQ(grid(*w)->columns()->find(QStringLiteral("HLQ1SL"))->title(), QStringLiteral("一月内|数量"));
    EXPECT_TRUE(grid(*w)->columns()->find(QStringLiteral("HLQ2JE"))->isVisible());
    EXPECT_FALSE(grid(*w)->columns()->find(QStringLiteral("HLQ3SL"))->isVisible());
    // The second query must add no message box, so the brackets were accepted.
    const std::size_t before = boxes.size();
    w->btnQuery2->click();
    EXPECT_EQ(boxes.size(), before);
    const db::ClientDataSet& ds = *w->Report->qryClientData;
    ASSERT_TRUE(ds.active());
    // G1 on hand 2 in depot 1 before the reference date, G2 1 and 3: three rows, then the summaries.
    EXPECT_EQ(cell(*w, 0, "InvCode"), QStringLiteral("G1"));
    EXPECT_FALSE(bold(*w, 0));
    // The last record is the summary row, labelled 累计 in DepotName and drawn bold.
    EXPECT_EQ(cell(*w, ds.recordCount() - 1, "DepotName"), QStringLiteral("累计"));
    EXPECT_TRUE(bold(*w, ds.recordCount() - 1));
    // After the run the view V_StockHL has no rows in the admin connection.
    EXPECT_EQ(db::Query(tdb->admin(), "SELECT COUNT(*) FROM V_StockHL").scalar().toInt(), 0);
}

TEST_P(StockReportWindowsTest, DeadStockNeedsItsReferenceDate) {
    auto w = open<TfrmCX_DeadStock>();
    EXPECT_FALSE(w->Report->qryClientData->active());
    // The dead-stock day threshold opens at 30, and the emptied reference date is refused with one
    // message.
    EXPECT_EQ(w->edtDZTS->value(), 30);
    w->datCKRQ->clearValue();
    w->btnQuery2->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().text, QStringLiteral("参考日期不允许为空！"));
    // A reference date 40 days after the fixture's After date lets the query run, with G1 first
    // and the summary row last.
    w->datCKRQ->setDate(ReportFixture::After().addDays(40));
    w->btnQuery2->click();
    const db::ClientDataSet& ds = *w->Report->qryClientData;
    ASSERT_TRUE(ds.active());
    EXPECT_EQ(cell(*w, 0, "InvCode"), QStringLiteral("G1"));
    EXPECT_EQ(cell(*w, ds.recordCount() - 1, "DepotName"), QStringLiteral("累计"));
}

TEST_P(StockReportWindowsTest, RequisitionAnalysisGroupsAsChosen) {
    auto w = open<TfrmCX_Requisitions>();
    // The requisition analysis opens grouped by goods and already queried, unlike the stock age
    // and dead-stock reports, with its grand-total row last.
    EXPECT_EQ(w->cbxHZFS->currentText(), QStringLiteral("按商品"));
    ASSERT_TRUE(w->Report->qryClientData->active()) << "it opens with today's requisitions";
    EXPECT_EQ(cell(*w, w->Report->qryClientData->recordCount() - 1, "DeptName"), QStringLiteral("总合计"));
}

TEST_P(StockReportWindowsTest, OnHandActionColumns) {
    auto w = open<OnHandWindow>();
    const db::ClientDataSet& ds = *w->Report->qryClientData;
    ASSERT_EQ(cell(*w, 0, "InvCode"), QStringLiteral("G1"));
    // The action columns show fixed labels in each row rather than data values.
    EXPECT_EQ(cell(*w, 0, "ActStockIn"), QStringLiteral("入库"));
    EXPECT_EQ(cell(*w, 0, "ActLedger"), QStringLiteral("入出库明细"));
    // G1: on hand 1 below its lowest storage 5: red.
    grid::DataSetModel* m = grid(*w)->model();
    const int amount = grid(*w)->columns()->find(QStringLiteral("Amount"))->index();
    EXPECT_EQ(m->data(m->index(0, amount), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // The ledger action on row 1 calls ShowMovements with that row's goods code, G2.
    w->grdEditCellClick(1, QStringLiteral("ActLedger"));
    EXPECT_EQ(w->movements, QStringList{"G2"});
    // A stock-out of 2 from G1's on hand 1 updates the row in place: the data set's Amount becomes
    // 1 − 2 = −1 and its untaxed total −5, read straight from the data set rather than the grid.
    w->quantity = 2;
    w->grdEditCellClick(0, QStringLiteral("ActStockOut"));
    EXPECT_EQ(ds.valueAt(0, ds.fieldByName("Amount").index()).toDouble(), -1);
    EXPECT_EQ(ds.valueAt(0, ds.fieldByName("NoTaxTotalSum").index()).toDouble(), -5);

    // Without the rights of other stock-in the quick stock-in is refused.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    // Without the manager flag, the module right for 70002 alone is not enough. The operate rights
    // answer CanInsert N, so the stock-in is refused before its dialog and the count stays at 1,
    // from the stock-out above.
    shell.moduleRights.insert(QStringLiteral("70002"), QStringLiteral("Y"));
    shell.values.insert(QStringLiteral("MODULEOPERATERIGHT"), QStringLiteral(R"({"CanInsert":"N"})"));
    w->grdEditCellClick(0, QStringLiteral("ActStockIn"));
    EXPECT_EQ(w->dialogs, 1);
    EXPECT_EQ(boxes.back().text,
              QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！"));
    // With CanInsert Y the same click reaches the dialog, and the count becomes 2.
    shell.values.insert(QStringLiteral("MODULEOPERATERIGHT"), QStringLiteral(R"({"CanInsert":"Y"})"));
    w->grdEditCellClick(0, QStringLiteral("ActStockIn"));
    EXPECT_EQ(w->dialogs, 2);
}

TEST_P(StockReportWindowsTest, MovementDialogOpensTheSourceAndCloses) {
    TdlgCX_StockOrderTZ dialog;
    dialog.edtInvCode->setText(QStringLiteral("G1"));
    // The date criteria are set to a custom range with both bounds null before showing. Showing
    // then queries G1's movements, six rows.
    dialog.cbxOrderDate->SetCustom({}, {});
    dialog.show();
    QApplication::processEvents();
    const db::ClientDataSet& ds = *dialog.Data->qryClientData;
    ASSERT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 6);
    // Ticking the stock-in type filters the same data set down to two rows.
    dialog.chkTypeIn->click();
    EXPECT_EQ(ds.recordCount(), 2);
    // The purchase receipt ST1 opens in purchase receipts.
    dialog.grdDataCellClick(0, QStringLiteral("StockOrderNumber"));
    // Clicking the order number opens module 50003 through the shell, with the row's order number
    // in the JSON parameters, and hides the dialog.
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.first().first, 50003);
    EXPECT_TRUE(shell.opened.first().second.contains(QStringLiteral("\"StockOrderNumber\":\"ST1\"")));
    EXPECT_FALSE(dialog.isVisible());
}

// Report data sets' fields have no labels: the query dialog of every window of the module names them
// by the grid's titles, also in the reports that open empty and under the stock age's own brackets.
// Every field the stock ledger and the price analysis give an expression of their statement is offered
// by the query dialog, and a condition on it keeps the rows whose expression exceeds the value: an
// amount of the ledger is its quantity at the goods' purchase price, the notional profit the margin at
// the stock on hand. A text that is no expression of the window's own is refused.
struct MappedReportCase {
    // Used as the SCOPED_TRACE label, so failures name the report.
    const char* name;
    // Opens the window and sets any criteria it needs before the first query.
    std::function<std::unique_ptr<TfrmBaseReport>()> open;
    QStringList key; // the fields that tell the rows apart
    // The value of a grid field's expression on the current row.
    std::function<double(const db::ClientDataSet&, const QString&)> expression;
};

TEST_P(StockReportWindowsTest, MappedFieldsAreQueriedThroughTheDialog) {
    // A field's value on the current row, as a double.
    const auto number = [](const db::ClientDataSet& ds, const QString& field) {
        return ds.value(field).toDouble();
    };
    const MappedReportCase cases[] = {
        {"库存台帐",
         [this]() -> std::unique_ptr<TfrmBaseReport> {
             auto w = open<TfrmCX_StockTZ>();
             // The ledger's range runs from the day after the fixture's Before date to its After
             // date.
             w->cbxOrderDate->SetCustom(ReportFixture::Before().addDays(1), ReportFixture::After());
             return w;
         },
         {"InvCode", "DepotID"},
         [&](const db::ClientDataSet& ds, const QString& field) {
             // A field ending in JE is valued as its SL counterpart times Stockprice; for example,
             // QCJE becomes QCSL × Stockprice. Every other field is its own value.
             if (!field.endsWith(QLatin1String("JE")))
                 return number(ds, field);
             return number(ds, field.chopped(2) + QStringLiteral("SL")) *
                    number(ds, QStringLiteral("Stockprice"));
         }},
        {"商品价格分析",
         [this]() -> std::unique_ptr<TfrmBaseReport> { return open<TfrmCX_InventoryPrice>(); },
         {"InvCode"},
         [&](const db::ClientDataSet& ds, const QString&) {
             // Every mapped field of the price analysis is checked against the same expression,
             // the margin times the quantity on hand.
             return (number(ds, QStringLiteral("SellPrice")) - number(ds, QStringLiteral("StockPrice"))) *
                    number(ds, QStringLiteral("Amount"));
         }},
    };
    for (const MappedReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmBaseReport> w = c.open();
        w->btnQuery2Click();
        db::ClientDataSet& ds = *w->Report->qryClientData;
        ASSERT_TRUE(ds.active());
        // A row's identity is its key fields joined by '|', e.g. "G1|1" for goods G1 in depot 1.
        const auto keyOf = [&] {
            QStringList parts;
            for (const QString& f : c.key)
                parts << ds.value(f).toString();
            return parts.join(QLatin1Char('|'));
        };
        // The rows of the run, each with the values of every mapped field.
        TdlgQueryCondition* dialog = w->PrepareQueryDialog();
        QStringList mapped;
        for (int i = 0; i < dialog->FieldCount(); ++i)
            if (!TFieldNode::IsValidSqlName(dialog->FieldAt(i).FieldName))
                mapped << dialog->FieldAt(i).Caption;
        EXPECT_FALSE(mapped.isEmpty());
        // For each row, each mapped caption is matched to the grid column bearing it, and the
        // expected value comes from that column's field through the case's expression. If two
        // columns share a caption, the last one wins.
        QMap<QString, QMap<QString, double>> rows; // key → caption → value
        for (ds.first(); !ds.eof(); ds.next())
            for (const QString& caption : mapped)
                for (int col = 0; col < w->Grid()->columns()->count(); ++col)
                    if (const grid::DBGridColumn* column = w->Grid()->columns()->at(col);
                        column->fieldCaption() == caption)
                        rows[keyOf()][caption] = c.expression(ds, column->fieldName());
        for (const QString& caption : mapped) {
            SCOPED_TRACE(caption.toStdString());
            // Above the smallest positive value: the rows with a larger one.
            double least = 0;
            // least starts at 0, meaning unset, and becomes the smallest value above 0.0005. For
            // values 2, 5 and 0, least is 2 and only the row with 5 exceeds 2.0005. If no value is
            // positive, the threshold stays at 0.0005.
            for (const auto& values : rows)
                if (values.value(caption) > 0.0005 && (least == 0 || values.value(caption) < least))
                    least = values.value(caption);
            QStringList expected;
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                if (it.value().value(caption) > least + 0.0005)
                    expected << it.key();
            // Earlier conditions are cleared first, so exactly one condition, caption 大于 the
            // threshold written with four decimals, drives the rerun.
            dialog->btnDeleteAllClick();
            dialog->cbxFieldName->setCurrentIndex(dialog->cbxFieldName->findText(caption));
            dialog->cbxFieldNameChange();
            dialog->cbxCompare->setCurrentIndex(dialog->cbxCompare->findText(QStringLiteral("大于")));
            dialog->cbxCompareChange();
            dialog->edtSearchValue->setText(QString::number(least + 0.0005, 'f', 4));
            dialog->btnAddClick();
            ASSERT_EQ(dialog->ConditionCount(), 1);
            // Rerun with the dialog's condition. Both key lists are sorted because the report's
            // row order need not match the map's.
            w->Query(1);
            QStringList found;
            for (ds.first(); !ds.eof(); ds.next())
                found << keyOf();
            expected.sort();
            found.sort();
            EXPECT_EQ(found, expected);
        }
        // What did not come from the window's own map never becomes SQL text.
        TFieldNode crafted = dialog->FieldAt(0);
        for (const char* text :
             {"1=1 OR InvCode", "COALESCE(QCSL, 0) * 100", "Inventory.InvCode; DELETE FROM Inventory"}) {
            crafted.FieldName = QString::fromLatin1(text);
            QString error;
            EXPECT_FALSE(QueryPredicate::Make(crafted, QueryOperator::NotEmpty, {}, {}, &error)) << text;
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST_P(StockReportWindowsTest, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    // Two named brackets are saved for company 1 first, so the stock age window opens with bracket
    // columns such as 一月内数量.
    StockAgeSettings brackets;
    brackets.Days = {30, 0, 0, 0, 0};
    brackets.Names = {QStringLiteral("一月内"), QStringLiteral("更早")};
    SaveStockAgeSettings(tdb->conn(), 1, brackets);
    // Each entry pairs a module id of the Larder module with its form factory and either one
    // caption string or null.
    querycaptions::ExpectQueryDialogsWithoutColumnNames(
        shell, VT_LARDER_MODULE,
        {{70001, &CreateForm<TfrmPriorStock>, nullptr},
         {70002, &CreateForm<TfrmOtherStockIn>, nullptr},
         {70003, &CreateForm<TfrmOtherStockOut>, nullptr},
         {70004, &CreateForm<TfrmAllocateStock>, nullptr},
         {70005, &CreateForm<TfrmAdjustmentPrice>, nullptr},
         {70006, &CreateForm<TfrmCX_InventoryPrice>, "成本对象"},
         {70007, &CreateForm<TfrmCX_StockSum>, "金额"},
         {70008, &CreateForm<TfrmExpense>, nullptr},
         {70009, &CreateForm<TfrmOtherExpenses>, nullptr},
         {70010, &CreateForm<TfrmOtherIncome>, nullptr},
         {70011, &CreateForm<TfrmStockCount>, nullptr},
         {70012, &CreateForm<TfrmCX_StockTZ>, "期初数量"},
         {70013, &CreateForm<TfrmStoreRequisition>, nullptr},
         {70014, &CreateForm<TfrmCX_StockAge>, "一月内数量"},
         {70015, &CreateForm<TfrmCX_DeadStock>, "库存数量"},
         {70016, &CreateForm<TfrmCX_Requisitions>, "领料日期"}});
}

// One instantiation per engine, with each test named through testsupport::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockReportWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
