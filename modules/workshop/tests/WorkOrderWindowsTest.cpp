// The work-order and requisition editors offscreen, over the shop of the workshop fixture: dispatch to
// several workers and completion through the editor's buttons, a requisition picked, saved, refused
// beyond stock, issued and audited, a line value left in its open cell at 保存 saved with its amount
// and the document's total, the settle-bill editor's 派工 and 领料 menus with their history, and the
// work-order list opened on a settle bill's number.
#include "AssemblyUtils.h"
#include "ControlFit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "PdfText.h"
#include "ReportEngine.h"
#include "RequisitionPostings.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TSearchEdit.h"
#include "TdlgSuperStock.h"
#include "TdmlSettleBill_D.h"
#include "TdmlStoreRequisition_D.h"
#include "TdmlWorkOrder_D.h"
#include "TfrmSettleBill_Edit.h"
#include "TfrmStoreRequisition_Edit.h"
#include "TfrmWorkOrder.h"
#include "TfrmWorkOrder_Edit.h"
#include "WorkOrderPostings.h"
#include "WorkshopFixture.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// A picker's answer: {"Records":[...]}.
QString records(const QList<QVariantMap>& rows) {
    // Each picked row becomes one JSON object inside the "Records" array, and the whole object is
    // serialised to UTF-8 text, which is the form the editors' AskPicker hooks return; an empty
    // list still yields a valid answer with an empty array.
    QJsonArray a;
    for (const QVariantMap& r : rows)
        a.append(QJsonObject::fromVariantMap(r));
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("Records"), a}}).toJson());
}

// One Persons picker row with the two keys the work-order lines read; the UTF-8 conversion keeps
// the Chinese names intact when they are compared later.
QVariantMap person(const char* id, const char* name) {
    return {{QStringLiteral("PERSON_ID"), QString::fromUtf8(id)},
            {QStringLiteral("PERSON_NAME"), QString::fromUtf8(name)}};
}

// The text of a prepared print, through a PDF read back with pdftotext.
const QString kAllRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
// What NewWorkOrderForLine and NewRequisitionForLine give the editor.
const QString kPrintRight = QStringLiteral(R"({"CanPrint":"Y"})");

// A click on the editor's button as the clerk's: the buttons take no focus, so a cell stays open.
void clickButton(QWidget& editor, const char* button) {
    // ASSERT here returns only from this helper, not from the test, so callers that go on
    // afterwards check HasFatalFailure themselves; a disabled button is reported rather than
    // silently clicked.
    auto* b = editor.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    // Lets the slot's queued follow-ups (deferred focus changes, posted events) run before the
    // caller inspects the editor.
    QApplication::processEvents();
}

// The line editor's window on the screen and active, as the clerk has it.
void showActive(QWidget& editor) {
    // Some editor behaviour under test depends on the window being really active; the assertion
    // fails if QTest's wait runs out first.
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
}

// An amount as the editors show it.
QString shownMoney(double amount) {
    // Expectations compare against this rather than a literal so that they use the same money
    // format as the footer and the total box, e.g. 60 shows as "60.00".
    return db::DisplayFormat::number(amount, db::kMoneyFormat);
}

} // namespace

// Each test starts from one bill with two service lines, two work items and two more workers in
// department D01, with the global assembly and a fake client shell wired to the test connection.
class WorkshopEditors : public WorkshopFixture {
public:
    void SetUp() override {
        WorkshopFixture::SetUp();
        // The editors reach the database and the current clerk through this global assembly, so it
        // must point at the fixture's connection before any editor opens; TearDown clears it
        // again.
        GetAssembly()->Connection = &conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("P01");
        GetAssembly()->UserName = QStringLiteral("李四");
        // The shell values make the clerk a manager in D01 with the current time, so rights that
        // depend on USERISMANAGER are granted unless a test overrides the value.
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("D01"));
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        SetShellWindow(&shell);
        // W1's commission of 30 is the same price the work-order pickers below answer with, so the
        // computed bonuses (30 per unit) agree with the stored catalogue.
        run(QStringLiteral("INSERT INTO WorkService (CompID, ServiceID, ServiceName, BonusPrice) VALUES "
                           "(:C, 'W1', '贴膜', 30), (:C, 'W2', '抛光', 20)"));
        run(QStringLiteral("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_RZBM) VALUES (:C, "
                           "'P02', '赵一', 'D01'), (:C, 'P03', '钱二', 'D01')"));
        // Two service lines, S1 at 100 and S2 at 200, dated today at midnight; S2 stays untouched
        // in most tests so the bill never counts as fully completed.
        bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100},
                         {TestLine::Service, QStringLiteral("S2"), 1, 200}},
                        QStringLiteral("现款结算"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        // Line ids are read back in ascending order, so lines[0] is the bill's lower-numbered
        // line, the one most editors here are opened for.
        db::Query q(conn(),
                    QStringLiteral("SELECT BillItemID FROM SettleService WHERE CompID = :C AND BillID = "
                                   ":B ORDER BY BillItemID"));
        q.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("B"), bill).exec();
        while (q.next())
            lines.push_back(q.value(0).toLongLong());
        billNumber = billColumn(bill, QStringLiteral("BillNumber"));
    }
    void TearDown() override {
        // Pending events posted by editors are drained while the shell and connection still exist,
        // so none of them runs against cleared globals.
        QApplication::processEvents();
        // The shell and connection are detached before the base fixture tears the database down,
        // which is the reverse of the order SetUp attached them.
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
        WorkshopFixture::TearDown();
    }
    // A NULL flag reads as 'N' through COALESCE, so a line never touched and a line explicitly
    // reset compare alike; the flag name is spliced into the SQL text, so only column names may be
    // passed.
    QString lineFlag(qint64 lineId, const char* flag) {
        return text(QStringLiteral("SELECT COALESCE(%1, 'N') FROM SettleService WHERE CompID = :C AND "
                                   "BillItemID = :L")
                        .arg(QLatin1String(flag)),
                    {{QStringLiteral("L"), lineId}});
    }
    // The editor as NewWorkOrderForLine leaves it: a new order for the bill's first line.
    void newOrder(TfrmWorkOrder_Edit& editor, TdmlWorkOrder_D& dm, qint64 lineId,
                  const QString& rights = kPrintRight) {
        // The order matters: rights and the data module go in before the New* values, which
        // OpenForSource and btnNewClick then use to fill the new header (the dispatch test checks
        // its source and client); DeptID can only be set on the record btnNewClick created.
        editor.SetRightsAndParams(rights, QStringLiteral("{}"));
        editor.SetDataModule(&dm);
        dm.NewSettleBillID = double(bill);
        dm.NewSettleBillItemID = double(lineId);
        dm.NewBillNumber = billNumber;
        dm.NewVehicleNumber = QStringLiteral("京A12345");
        dm.NewOrderSource = workorder::kFromSettleBill;
        dm.OpenForSource(bill, billNumber);
        editor.Initialise();
        editor.btnNewClick();
        dm.qryClientData->setValue(QStringLiteral("DeptID"), QStringLiteral("D01"));
    }
    // The editor as NewRequisitionForLine leaves it: a new requisition for the bill's first line.
    void newRequisition(TfrmStoreRequisition_Edit& editor, TdmlStoreRequisition_D& dm,
                        const QString& rights = kPrintRight) {
        // Unlike newOrder, the department travels in NewDeptID and the requisition is always for
        // lines[0], whatever line the caller has in mind.
        editor.SetRightsAndParams(rights, QStringLiteral("{}"));
        editor.SetDataModule(&dm);
        dm.NewBillID = double(bill);
        dm.NewBillItemID = double(lines[0]);
        dm.NewBillNumber = billNumber;
        dm.NewVehicleNumber = QStringLiteral("京A12345");
        dm.NewOrderSource = workorder::kFromSettleBill;
        dm.NewDeptID = QStringLiteral("D01");
        dm.OpenForLine(bill, lines[0], billNumber);
        editor.Initialise();
        editor.btnNewClick();
    }

    // A new requisition for the bill's first line, on the screen, from depot 1, with one line of G1
    // that 新增商品 picked at 20 a piece; the editor may 修改 as the requisition list's does.
    TfrmLineDocumentEdit* requisitionWithALine() {
        // The data module is a child of the editor, so deleting the editor frees both; the caller
        // takes ownership of the returned editor.
        auto* editor = new TfrmStoreRequisition_Edit;
        auto* dm = new TdmlStoreRequisition_D(editor);
        newRequisition(*editor, *dm, kAllRights);
        showActive(*editor);
        // A depot has to be chosen before goods can be added (the refusal is tested further down),
        // so it is set before the new-row click.
        dm->qryClientData->setValue(QStringLiteral("DepotID"), kDepot);
        editor->AskPicker = [](const QString&) {
            return records({{{QStringLiteral("InvCode"), QStringLiteral("G1")},
                             {QStringLiteral("InvName"), QStringLiteral("机油")},
                             {QStringLiteral("InvUnit"), QStringLiteral("瓶")},
                             {QStringLiteral("StockPrice"), QStringLiteral("20")}}});
        };
        // Going through the real button rather than btnNewRowClick exercises the same path a clerk
        // uses, including the no-focus behaviour of the buttons.
        clickButton(*editor, "btnNewRow");
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(dm->qryClientDetail->recordCount(), 1);
        return editor;
    }
    // A new work order for the bill's first line, on the screen, with one line of work item W1 that
    // 新增明细 picked at a commission of 30; the editor may 修改 as the work-order list's does.
    TfrmLineDocumentEdit* workOrderWithALine() {
        auto* editor = new TfrmWorkOrder_Edit;
        auto* dm = new TdmlWorkOrder_D(editor);
        newOrder(*editor, *dm, lines[0], kAllRights);
        showActive(*editor);
        // The work-order picker also receives a multi-select flag, ignored here because 新增明细 asks
        // for a single item.
        editor->AskPicker = [](const QString&, bool) {
            return records({{{QStringLiteral("ServiceID"), QStringLiteral("W1")},
                             {QStringLiteral("ServiceName"), QStringLiteral("贴膜")},
                             {QStringLiteral("BonusPrice"), QStringLiteral("30")}}});
        };
        clickButton(*editor, "btnNewRow");
        EXPECT_EQ(dm->qryClientDetail->recordCount(), 1);
        return editor;
    }
    // What the database holds in the columns of the table's row of that key.
    void expectStored(const char* table, const char* key, qint64 id,
                      const std::vector<std::pair<const char*, double>>& columns) {
        // Each column is checked with exact double equality, which holds for the values used here
        // (e.g. 3 × 12.5 = 37.5 is exact); table, key and column names are spliced into the SQL
        // text.
        for (const auto& [column, value] : columns)
            EXPECT_EQ(number(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = :C AND %3 = :K")
                                 .arg(QLatin1String(column), QLatin1String(table), QLatin1String(key)),
                             {{QStringLiteral("K"), id}}),
                      value)
                << table << "." << column;
    }
    // The lines' total in the line grid's footer.
    static void expectFooter(const TfrmLineDocumentEdit& editor, const char* field, double amount) {
        // The footer cell is found by the field's column index in row 0; the grid is dereferenced
        // unchecked, so the editor must have a child named grdDetail.
        grid::DBGrid& lines = *editor.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
        EXPECT_EQ(lines.footerText(0, lines.columns()->indexOf(QLatin1String(field))), shownMoney(amount))
            << "the lines' total";
    }

    // A kind of line document whose one line holds a quantity, a price and their amount.
    struct LineDocumentKind {
        // Label used in SCOPED_TRACE so a failure names the document kind.
        const char* name;
        std::function<TfrmLineDocumentEdit*()> open; // on a new document with a picked line
        double pickedPrice;                          // the line's price as picked, quantity 1
        // Field name of the line's quantity column, typed into by the edit test.
        const char* quantity;
        // Field name of the line's price column, where the not-a-number text is typed.
        const char* price;
        // The column caption the editor puts inside 【】 in its "请输入数字" refusal.
        const char* priceCaption;
        // The line and the document's total as stored and as the editor shows them.
        std::function<void(TfrmLineDocumentEdit&, double quantity, double price, double amount)> expect;
    };
    // The order of this list is relied on: index 0 is the requisition and index 1 the work order
    // in the case table further down; the lambdas capture this, so the list is only usable while
    // the fixture lives.
    std::vector<LineDocumentKind> lineDocumentKinds() {
        return {
            {"requisition", [this] { return requisitionWithALine(); }, 20, "CKAmount", "NoTaxPrice", "单价",
             [this](TfrmLineDocumentEdit& editor, double quantity, double price, double amount) {
                 // The cast holds only because this kind's open always returns a
                 // TfrmStoreRequisition_Edit.
                 const TdmlStoreRequisition_D& dm =
                     *static_cast<TfrmStoreRequisition_Edit&>(editor).Requisition();
                 // With no tax in these cases the tax and no-tax prices both equal the price, and
                 // both line totals equal the amount.
                 expectStored(
                     "StockOrderItem", "StockOrderItemID",
                     dm.qryClientDetail->fieldByName(QStringLiteral("StockOrderItemID")).asLargeInt(),
                     {{"CKAmount", quantity},
                      {"NoTaxPrice", price},
                      {"TaxPrice", price},
                      {"CKNoTaxTotalSum", amount},
                      {"CKTaxTotalSum", amount}});
                 // The header's three totals must all follow the single line, e.g. 60 each after a
                 // quantity of 3 at 20.
                 expectStored("StockOrder", "StockOrderID",
                              dm.qryClientData->fieldByName(QStringLiteral("StockOrderID")).asLargeInt(),
                              {{"NoTaxTotalSum", amount}, {"TaxTotalSum", amount}, {"TotalSum", amount}});
                 // Besides the stored totals, the header's total box must show the same amount in
                 // the money format.
                 auto* total = editor.findChild<dbctrls::DBEdit*>(QStringLiteral("edtTotalSum"));
                 ASSERT_NE(total, nullptr);
                 EXPECT_EQ(total->text(), shownMoney(amount)) << "总金额 as the editor shows it";
                 expectFooter(editor, "CKNoTaxTotalSum", amount);
             }},
            {"work order", [this] { return workOrderWithALine(); }, 30, "WorkNumber", "BonusPrice",
             "奖金单价",
             [this](TfrmLineDocumentEdit& editor, double units, double price, double bonus) {
                 const TdmlWorkOrder_D& dm = *static_cast<TfrmWorkOrder_Edit&>(editor).WorkOrder();
                 // The work order keeps units, commission price and bonus on its line and the
                 // bonus total on its header; it has no separate total box, so only the footer is
                 // checked on screen.
                 expectStored("WorkOrderItem", "OrderItemID",
                              dm.qryClientDetail->fieldByName(QStringLiteral("OrderItemID")).asLargeInt(),
                              {{"WorkNumber", units}, {"BonusPrice", price}, {"Bonus", bonus}});
                 expectStored("WorkOrder", "OrderID",
                              dm.qryClientData->fieldByName(QStringLiteral("OrderID")).asLargeInt(),
                              {{"BonusSum", bonus}});
                 expectFooter(editor, "Bonus", bonus);
             }},
        };
    }

    // The fake shell supplies the values the editors query and records, as (id, params) pairs in
    // opened, each window they ask it to open.
    FakeClientShell shell;
    qint64 bill = 0;
    std::vector<qint64> lines;
    QString billNumber;
};

// The editor lives on the stack and owns its data module, so both go at the end of the test.
TEST_P(WorkshopEditors, WorkOrderLinesTotalWhileTypedAndPickTheWorkerByNumberOrName) {
    TfrmWorkOrder_Edit editor;
    auto* dm = new TdmlWorkOrder_D(&editor);
    newOrder(editor, *dm, lines[0]);
    QStringList asked;
    editor.AskPicker = [&](const QString& kind, bool) {
        asked << kind;
        if (kind == QStringLiteral("WorkService"))
            return records({{{QStringLiteral("ServiceID"), QStringLiteral("W1")},
                             {QStringLiteral("ServiceName"), QStringLiteral("贴膜")},
                             {QStringLiteral("BonusPrice"), QStringLiteral("30")}}});
        return records({person("P01", "李四")});
    };
    editor.btnNewRowClick();
    // The commission follows the quantity before the line is posted.
    dm->qryClientDetail->setValue(QStringLiteral("WorkNumber"), 2);
    EXPECT_EQ(db::DataSetState::Insert, dm->qryClientDetail->state());
    EXPECT_DOUBLE_EQ(60, dm->qryClientData->value(QStringLiteral("BonusSum")).toDouble());
    auto* grid = editor.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
    ASSERT_NE(grid, nullptr);
    const int bonus = grid->columns()->indexOf(QStringLiteral("Bonus"));
    EXPECT_EQ(QStringLiteral("60.00"), grid->footerText(0, bonus)) << "the footer too";

    asked.clear();
    // A double-click on either the number or the name column must ask the Persons picker, each
    // time in single-select mode.
    for (const char* column : {"PersonID", "Person_Name"}) {
        ASSERT_TRUE(grid->focusColumn(QLatin1String(column))) << column;
        editor.grdDetailDblClick();
    }
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Persons"), QStringLiteral("Persons")}));
    // The picker's single row (P01, 李四) is written into the line's name field.
    EXPECT_EQ(QStringLiteral("李四"), dm->qryClientDetail->value(QStringLiteral("Person_Name")).toString());
}

TEST_P(WorkshopEditors, WorkOrderDispatchedToThreeWorkersAndCompleted) {
    TfrmWorkOrder_Edit editor;
    auto* dm = new TdmlWorkOrder_D(&editor);
    newOrder(editor, *dm, lines[0]);
    // The new header takes its source label and client from the settle bill given in newOrder.
    EXPECT_EQ(QStringLiteral("结算单"), dm->qryClientData->value(QStringLiteral("OrderSource")).toString());
    EXPECT_EQ(QStringLiteral("王五"), dm->qryClientData->value(QStringLiteral("ClientName")).toString());
    // Before anything is saved, batch dispatch is offered but completion is not.
    EXPECT_TRUE(editor.btnBathDisp->isEnabled());
    EXPECT_FALSE(editor.btnCheckOut->isEnabled());

    QStringList asked;
    editor.AskPicker = [&](const QString& kind, bool multi) {
        // A trailing "*" marks a multi-select request, so the expected list also shows which
        // pickers were asked for several rows.
        asked << kind + (multi ? QStringLiteral("*") : QString());
        if (kind == QStringLiteral("WorkService"))
            return records({{{QStringLiteral("ServiceID"), QStringLiteral("W1")},
                             {QStringLiteral("ServiceName"), QStringLiteral("贴膜")},
                             {QStringLiteral("BonusPrice"), QStringLiteral("30")}}});
        return records({person("P01", "李四"), person("P02", "赵一"), person("P03", "钱二")});
    };
    editor.btnNewRowClick();
    // 3 units × 30 gives 90, the total that must survive the dispatch below.
    dm->qryClientDetail->setValue(QStringLiteral("WorkNumber"), 3);
    dm->qryClientDetail->post();
    EXPECT_DOUBLE_EQ(90, dm->qryClientData->value(QStringLiteral("BonusSum")).toDouble());
    // Dispatch asks for work items and workers in multi-select mode; the result is three lines,
    // and the stored rows show each picked worker with 1 unit at 30, so the order total stays 3 ×
    // 30 = 90.
    editor.btnBathDispClick();
    EXPECT_EQ((QStringList{QStringLiteral("WorkService*"), QStringLiteral("Persons*")}), asked);
    ASSERT_EQ(3, dm->qryClientDetail->recordCount());
    editor.btnSaveClick();
    ASSERT_EQ(db::DataSetState::Browse, dm->qryClientData->state());
    const qint64 orderId = dm->qryClientData->fieldByName(QStringLiteral("OrderID")).asLargeInt();
    // Ordering by PersonID makes the joined text independent of insertion order.
    db::Query q(conn(), QStringLiteral("SELECT PersonID, WorkNumber, Bonus FROM WorkOrderItem WHERE CompID = "
                                       ":C AND OrderID = :O ORDER BY PersonID"));
    q.bind(QStringLiteral("C"), kComp).bind(QStringLiteral("O"), orderId).exec();
    QStringList written;
    while (q.next())
        written << QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble());
    EXPECT_EQ(QStringLiteral("P01:1:30|P02:1:30|P03:1:30"), written.join(QLatin1Char('|')));
    EXPECT_DOUBLE_EQ(
        90, number(QStringLiteral("SELECT BonusSum FROM WorkOrder WHERE CompID = :C AND OrderID = :O"),
                   {{QStringLiteral("O"), orderId}}));
    // Saving a dispatched order marks the bill line as dispatching.
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsDispatching"));

    // "Requisition first": refused while the line has no issued requisition.
    run(QStringLiteral("UPDATE SystemParam SET Requisitioned = 'Y' WHERE CompID = :C"));
    boxes.clear();
    editor.btnCheckOutClick();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(QStringLiteral("对应的项目没有领料，不允许确认完工！"), boxes.back().text);
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[0], "IsComplete"));
    run(QStringLiteral("UPDATE SystemParam SET Requisitioned = 'N' WHERE CompID = :C"));

    // A "no" to the question leaves everything; a "yes" confirms the order and its line.
    const MessageAnswerer yes = SetMessageAnswerer([this](const MessageRequest& r) {
        boxes.push_back(r);
        return r.kind != MessageKind::Question;
    });
    boxes.clear();
    editor.btnCheckOutClick();
    // Having answered no, the order stays unconfirmed.
    EXPECT_EQ(QStringLiteral("单据确认完工后将无法进行修改，您确定完工该施工单？"), boxes.back().text);
    EXPECT_EQ(QStringLiteral("N"), dm->qryClientData->value(QStringLiteral("IsCensor")).toString());
    SetMessageAnswerer(yes);
    boxes.clear();
    // With the previous answerer restored the question is answered yes, and the confirmation names
    // the order's number.
    editor.btnCheckOutClick();
    EXPECT_EQ(QStringLiteral("施工单【%1】确认完成！")
                  .arg(dm->qryClientData->value(QStringLiteral("OrderNumber")).toString()),
              boxes.back().text);
    EXPECT_EQ(QStringLiteral("Y"), dm->qryClientData->value(QStringLiteral("IsCensor")).toString());
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsComplete"));
    // The bill is not completed because its S2 line has no completed order.
    EXPECT_EQ(QStringLiteral("N"), billColumn(bill, QStringLiteral("Completed"))); // the second line is open
    boxes.clear();
    editor.btnCheckOutClick();
    EXPECT_EQ(QStringLiteral("该施工单已确认完工，不能重复确认！"), boxes.back().text);

    // Reversing the completion clears both the order's and the line's flags and marks the editor
    // as changed.
    editor.btnRCheckOutClick();
    EXPECT_EQ(QStringLiteral("N"), dm->qryClientData->value(QStringLiteral("IsCensor")).toString());
    EXPECT_EQ(QStringLiteral("N"), lineFlag(lines[0], "IsComplete"));
    EXPECT_TRUE(editor.Changed);

    // The sheet prints the order, its source bill and its workers; a missing template names itself.
    QString printed;
    // The ShowReport hook receives the prepared engine instead of a preview, and the printed text
    // is captured for the checks below.
    editor.ShowReport = [&](report::ReportEngine& engine) { printed = testsupport::printedText(engine); };
    editor.PrintWith(QStringLiteral("贴膜施工单"));
    EXPECT_TRUE(printed.contains(dm->qryClientData->value(QStringLiteral("OrderNumber")).toString()))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(billNumber));
    EXPECT_TRUE(printed.contains(QStringLiteral("钱二")));
    EXPECT_TRUE(printed.contains(QStringLiteral("洗车+打蜡"))); // the bill's services
    boxes.clear();
    // A template name with no stored format is refused with its own name in the message.
    editor.PrintWith(QStringLiteral("无此格式"));
    EXPECT_EQ(QStringLiteral("【无此格式】打印格式不存在，请联系管理员增加此打印格式！"), boxes.back().text);
}

// The plate of a work order or a requisition is looked up once typed (Enter), not at each keystroke:
// the requisition names a plate no vehicle has, once; the work order clears the vehicle silently.
TEST_P(WorkshopEditors, APlateTypedIntoALineDocumentIsLookedUpWhenTheTypingIsDone) {
    // Each case opens one kind of editor and lists the boxes an unknown plate must raise.
    struct Case {
        const char* name;
        std::function<TfrmLineDocumentEdit*()> open;
        QStringList told; // the boxes of the unknown plate
    };
    // Set by whichever open lambda ran last, so it is read only after c.open() in each iteration.
    TdmlBaseBDODataModule* dm = nullptr;
    const Case cases[] = {
        {"WorkOrder",
         [&] {
             auto* editor = new TfrmWorkOrder_Edit;
             auto* module = new TdmlWorkOrder_D(editor);
             newOrder(*editor, *module, lines[0]);
             dm = module;
             return editor;
         },
         {}},
        {"Requisition",
         [&] {
             auto* editor = new TfrmStoreRequisition_Edit;
             auto* module = new TdmlStoreRequisition_D(editor);
             newRequisition(*editor, *module);
             dm = module;
             return editor;
         },
         {QStringLiteral("车辆[粤B]没有登记，请重新输入！")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unique_ptr owns the editor, which in turn owns the module dm points to, so dm is
        // valid only inside this iteration.
        std::unique_ptr<TfrmLineDocumentEdit> editor(c.open());
        db::ClientDataSet& h = *dm->qryClientData;
        // Vehicle 1 is the one found for the plate 京A12345 given to both editors.
        ASSERT_EQ(h.value(QStringLiteral("VehicleID")).toLongLong(), 1);
        dbctrls::DBEdit* plate = editor->edtVehicleNumber;
        ASSERT_FALSE(plate->isReadOnly());
        auto typeAndEnter = [&](const QString& text) {
            const qint64 vehicle = h.value(QStringLiteral("VehicleID")).toLongLong();
            // Selecting everything first makes the typed text replace the current plate instead of
            // appending to it.
            plate->selectAll();
            for (const QChar ch : text) {
                // Plain key presses with text but no key code, as typing produces; after each one
                // no box may appear and the vehicle must not change.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(plate, &press);
                // The streamed message is evaluated only when the expectation fails, so front() is
                // never called on an empty list.
                EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
                EXPECT_EQ(h.value(QStringLiteral("VehicleID")).toLongLong(), vehicle)
                    << "nothing looked up yet";
            }
            // Only Enter finishes the typing and triggers the lookup.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(plate, &enter);
        };
        boxes.clear();
        // The unknown plate clears the vehicle in both editors; only the requisition says so,
        // once.
        typeAndEnter(QStringLiteral("粤B"));
        QStringList told;
        for (const MessageRequest& box : boxes)
            told << box.text;
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(h.value(QStringLiteral("VehicleID")).toLongLong(), 0);
        boxes.clear();
        // Back to the known plate: found again.
        typeAndEnter(QStringLiteral("京A12345"));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(h.value(QStringLiteral("VehicleID")).toLongLong(), 1);
    }
}

// The requisition's header: every box at its full height, the memo two lines high, the audit stamp
// over none of them.
TEST_P(WorkshopEditors, TheRequisitionsHeaderGivesEveryBoxItsHeightAndTheMemoTwoLines) {
    TfrmStoreRequisition_Edit editor;
    auto* dm = new TdmlStoreRequisition_D(&editor);
    newRequisition(editor, *dm);
    editor.show();
    // The stamp is shown before layout is checked, since the test requires it to cover no control.
    editor.ShowStamp(QStringLiteral("未审核"));
    // Processing events lets the show and the stamp settle into their final geometry.
    QApplication::processEvents();
    auto* header = editor.findChild<QFrame*>(QStringLiteral("pnlContent"));
    ASSERT_NE(header, nullptr);
    // An empty name list means no header control is below its full height.
    EXPECT_EQ(testsupport::SqueezedControls(*header).join(QStringLiteral(", ")).toStdString(), "");
    auto* memo = editor.findChild<QWidget*>(QStringLiteral("memMemo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isVisible());
    auto* stamp = editor.findChild<QLabel*>(QStringLiteral("imgStamp"));
    ASSERT_NE(stamp, nullptr);
    // An empty list means the stamp overlaps no control.
    EXPECT_EQ(testsupport::ControlsUnder(*stamp).join(QStringLiteral(", ")).toStdString(), "");
}

TEST_P(WorkshopEditors, RequisitionPickedSavedRefusedBeyondStockIssuedAndAudited) {
    TfrmStoreRequisition_Edit editor;
    auto* dm = new TdmlStoreRequisition_D(&editor);
    newRequisition(editor, *dm);
    db::ClientDataSet& h = *dm->qryClientData;
    // A new requisition starts in the 在制 state.
    EXPECT_EQ(QStringLiteral("在制"), h.value(QStringLiteral("State")).toString());

    // Goods need the depot first.
    h.setValue(QStringLiteral("DepotID"), QVariant());
    boxes.clear();
    editor.btnNewRowClick();
    EXPECT_EQ(QStringLiteral("仓库不允许为空，请先选择仓库！"), boxes.back().text);
    h.setValue(QStringLiteral("DepotID"), kDepot);

    // The picker must be asked for Inventory and answers with two goods, so one click adds two
    // lines at quantity 1: 20 + 30 = 50.
    editor.AskPicker = [](const QString& kind) {
        EXPECT_EQ(QStringLiteral("Inventory"), kind);
        return records({{{QStringLiteral("InvCode"), QStringLiteral("G1")},
                         {QStringLiteral("InvName"), QStringLiteral("机油")},
                         {QStringLiteral("InvUnit"), QStringLiteral("瓶")},
                         {QStringLiteral("StockPrice"), QStringLiteral("20")}},
                        {{QStringLiteral("InvCode"), QStringLiteral("G2")},
                         {QStringLiteral("InvName"), QStringLiteral("滤芯")},
                         {QStringLiteral("InvUnit"), QStringLiteral("个")},
                         {QStringLiteral("StockPrice"), QStringLiteral("30")}}});
    };
    editor.btnNewRowClick();
    ASSERT_EQ(2, dm->qryClientDetail->recordCount());
    EXPECT_DOUBLE_EQ(50, h.value(QStringLiteral("TotalSum")).toDouble());
    dm->qryClientDetail->first();
    dm->qryClientDetail->edit();
    // 12 × 20 + 30 = 270, more than the 10 of G1 on hand, which is saved but cannot be issued.
    dm->qryClientDetail->setValue(QStringLiteral("CKAmount"), 12); // 10 on hand
    dm->qryClientDetail->post();
    EXPECT_DOUBLE_EQ(270, h.value(QStringLiteral("TotalSum")).toDouble());
    editor.btnSaveClick();
    ASSERT_EQ(db::DataSetState::Browse, h.state());
    const qint64 id = h.fieldByName(QStringLiteral("StockOrderID")).asLargeInt();

    // Over-stock forbidden: the dialog offers no way on and nothing is issued.
    run(QStringLiteral("UPDATE SystemParam SET SupperStockOut = 'N' WHERE CompID = :C"));
    int shown = 0;
    editor.AskOverStock = [&](TdlgSuperStock& dialog) {
        ++shown;
        EXPECT_TRUE(dialog.Forbidden);
        return true;
    };
    editor.btnAccountClick();
    EXPECT_EQ(1, shown);
    EXPECT_EQ(QStringLiteral("在制"), h.value(QStringLiteral("State")).toString());
    EXPECT_DOUBLE_EQ(10, stockOnHand(QStringLiteral("G1")));

    // Audit before the issue is refused; within stock the issue goes through and marks the line.
    boxes.clear();
    // Audit is refused while the requisition is not issued.
    editor.btnCheckoutClick();
    EXPECT_EQ(QStringLiteral("该领料单还未出库，不允许进行\"审核\"操作！"), boxes.back().text);
    editor.btnEditClick();
    dm->qryClientDetail->first();
    dm->qryClientDetail->edit();
    // Lowering G1 to 4 brings the total to 4 × 20 + 30 = 110, which is what the saved header
    // holds.
    dm->qryClientDetail->setValue(QStringLiteral("CKAmount"), 4);
    dm->qryClientDetail->post();
    editor.btnSaveClick();
    EXPECT_DOUBLE_EQ(110, number(QStringLiteral("SELECT TotalSum FROM StockOrder WHERE CompID = :C AND "
                                                "StockOrderID = :ID"),
                                 {{QStringLiteral("ID"), id}}));
    boxes.clear();
    // Within stock the issue succeeds, moves the state to 入帐, takes 4 off G1 (10 to 6) and marks
    // the bill line as requisitioned.
    editor.btnAccountClick();
    EXPECT_EQ(QStringLiteral("该领料单出库成功！"), boxes.back().text);
    EXPECT_EQ(QStringLiteral("入帐"), h.value(QStringLiteral("State")).toString());
    EXPECT_DOUBLE_EQ(6, stockOnHand(QStringLiteral("G1")));
    EXPECT_DOUBLE_EQ(4, stockOnHand(QStringLiteral("G2")));
    EXPECT_EQ(QStringLiteral("Y"), lineFlag(lines[0], "IsRequisitioned"));
    boxes.clear();
    // A second issue of the same requisition is refused.
    editor.btnAccountClick();
    EXPECT_EQ(QStringLiteral("该领料单已出库，不允许重复出库！"), boxes.back().text);
    boxes.clear();
    EXPECT_THROW(editor.btnEditClick(), db::Abort); // the toolbar's guard swallows it
    EXPECT_EQ(QStringLiteral("该领料单已出库，不允许编辑！"), boxes.back().text);

    // Audit and its reversal only toggle IsCensor; the issued state is kept.
    editor.btnCheckoutClick();
    EXPECT_EQ(QStringLiteral("Y"), h.value(QStringLiteral("IsCensor")).toString());
    editor.btnRCheckoutClick();
    EXPECT_EQ(QStringLiteral("N"), h.value(QStringLiteral("IsCensor")).toString());
    EXPECT_EQ(QStringLiteral("入帐"), h.value(QStringLiteral("State")).toString());
    // The posting's own refusal, before any question.
    boxes.clear();
    // With the requisition no longer audited, the reversal is refused by its own check, with
    // exactly one box and no question first.
    editor.btnRCheckoutClick();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(QStringLiteral("单据未审核，不允许反审！"), boxes.back().text);

    // The requisition's sheet, with the company's print title before its title.
    editor.PrintTitle = QStringLiteral("一号店");
    QString printed;
    editor.ShowReport = [&](report::ReportEngine& engine) { printed = testsupport::printedText(engine); };
    editor.btnPreviewClick();
    EXPECT_TRUE(printed.contains(QStringLiteral("一号店装潢领料单"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(h.value(QStringLiteral("StockOrderNumber")).toString()));
    EXPECT_TRUE(printed.contains(QStringLiteral("滤芯")));

    // 复制: a new draft of the same goods, entered directly.
    editor.btnCopyClick();
    EXPECT_NE(id, h.fieldByName(QStringLiteral("StockOrderID")).asLargeInt());
    EXPECT_EQ(QStringLiteral("在制"), h.value(QStringLiteral("State")).toString());
    EXPECT_EQ(QStringLiteral("直接维护"), h.value(QStringLiteral("OrderSource")).toString());
    EXPECT_EQ(2, dm->qryClientDetail->recordCount());
}

// 审核 and 反审 follow the clerk's switches 10008 and 10010: without them both buttons are disabled,
// and a click that reaches them anyway is refused by the posting with the switch's text and writes
// nothing.
TEST_P(WorkshopEditors, RequisitionAuditAndItsReversalFollowTheClerksSwitches) {
    // The clerk is no longer a manager, so the audit switches come only from UserParam.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    // One requisition is issued only and one issued and audited, each on its own line, so each
    // step has a requisition it could act on.
    const qint64 issued = makeRequisition(bill, lines[0], {{"G1", 1}});
    ASSERT_TRUE(IssueRequisition(conn(), user, issued, kJan6).Done);
    const qint64 audited = makeRequisition(bill, lines[1], {{"G2", 1}});
    ASSERT_TRUE(IssueRequisition(conn(), user, audited, kJan6).Done);
    ASSERT_TRUE(AuditRequisition(conn(), user, audited, kJan6).Done);
    // Each step names the requisition to open, the editor method to call and the refusal the
    // posting must give.
    struct Step {
        const char* name;
        qint64 id;
        void (TfrmStoreRequisition_Edit::*click)();
        QString refusal;
    };
    const std::vector<Step> steps{
        {"audit", issued, &TfrmStoreRequisition_Edit::btnCheckoutClick, QStringLiteral("没有审核的权限")},
        {"reverse audit", audited, &TfrmStoreRequisition_Edit::btnRCheckoutClick,
         QStringLiteral("没有反审的权限")},
    };
    // The editor as the requisition list opens it on one requisition.
    const auto open = [](TfrmStoreRequisition_Edit& editor, qint64 id) {
        auto* dm = new TdmlStoreRequisition_D(&editor);
        editor.SetRightsAndParams(QStringLiteral(R"({"CanPrint":"Y"})"), QStringLiteral("{}"));
        editor.SetDataModule(dm);
        dm->OpenRequisition(id);
        editor.Initialise();
        return dm;
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        TfrmStoreRequisition_Edit editor;
        open(editor, s.id);
        // Without the switches both buttons are disabled.
        EXPECT_FALSE(editor.btnCheckout->isEnabled());
        EXPECT_FALSE(editor.btnRCheckout->isEnabled());
        const testsupport::DatabaseSnapshot before(admin());
        boxes.clear();
        (editor.*s.click)();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(s.refusal, boxes.back().text);
        // Comparing full database snapshots shows the refused step wrote nothing at all.
        const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
    }
    // Given the switches, a new editor offers both steps.
    run(QStringLiteral("INSERT INTO UserParam (CompID, UserID, CanCheckOut, CanRCheckOut) VALUES (:C, 'P01', "
                       "'Y', 'Y')"));
    TfrmStoreRequisition_Edit editor;
    TdmlStoreRequisition_D* dm = open(editor, issued);
    EXPECT_TRUE(editor.btnCheckout->isEnabled());
    EXPECT_TRUE(editor.btnRCheckout->isEnabled());
    editor.btnCheckoutClick();
    EXPECT_EQ(QStringLiteral("该领料单审核成功！"), boxes.back().text);
    EXPECT_EQ(QStringLiteral("Y"), dm->qryClientData->value(QStringLiteral("IsCensor")).toString());
}

TEST_P(WorkshopEditors, DispatchAndRequisitionMenusOfferTheHistoryOnceThereIsSome) {
    TfrmSettleBill_Edit editor;
    auto* dm = new TdmlSettleBill_D(&editor);
    // The settle-bill editor is opened on the fixture's bill with all rights.
    editor.SetRightsAndParams(kAllRights, QStringLiteral("{}"));
    editor.SetDataModule(dm);
    dm->OpenBill(bill);
    editor.Initialise();
    QStringList events;
    // The menu and line-editor hooks record what would have been shown or opened instead of
    // showing it.
    editor.PopupMenu = [&](QMenu* menu, QPushButton*) { events << menu->objectName(); };
    editor.OpenLineEditor = [&](bool workOrder) {
        events << (workOrder ? QStringLiteral("work:") : QStringLiteral("requisition:")) +
                      dm->qryClientDetail->value(QStringLiteral("ServiceID")).toString();
    };
    // With no history yet, both buttons open their editor directly for the current line, S1.
    dm->qryClientDetail->first();
    editor.btnDispatchingClick();
    editor.btnLLClick();
    EXPECT_EQ((QStringList{QStringLiteral("work:S1"), QStringLiteral("requisition:S1")}), events);

    // With a work order for the bill and a requisition for its first line.
    run(QStringLiteral("INSERT INTO WorkOrder (CompID, OrderID, OrderNumber, SettleBillID, BillNumber, "
                       "SettleBillItemID, OrderSource) VALUES (:C, 900, 'SG-1', :B, :N, :L, '结算单')"),
        {{QStringLiteral("B"), bill}, {QStringLiteral("N"), billNumber}, {QStringLiteral("L"), lines[0]}});
    run(QStringLiteral(
            "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderType, State, "
            "BillID, BillNumber, BillItemID) VALUES (:C, 900, 'LL-1', '内部领料', '在制', :B, :N, :L)"),
        {{QStringLiteral("B"), bill}, {QStringLiteral("N"), billNumber}, {QStringLiteral("L"), lines[0]}});
    // On the first line both buttons now offer their menus; on the second the dispatch menu is
    // still offered, while the requisition button opens directly for S2, whose line has none.
    events.clear();
    editor.btnDispatchingClick();
    editor.btnLLClick();
    dm->qryClientDetail->next(); // the second line has no requisition yet
    editor.btnDispatchingClick();
    editor.btnLLClick();
    EXPECT_EQ((QStringList{QStringLiteral("mnuDispatching"), QStringLiteral("mnuDispactRequisition"),
                           QStringLiteral("mnuDispatching"), QStringLiteral("requisition:S2")}),
              events);

    // Shown first so that the hiding after the list is opened can be observed.
    editor.show();
    // The requisition list is asked for once, with the bill's number in its JSON parameters, and
    // the settle-bill editor hides itself.
    editor.mnuLLlistClick();
    ASSERT_EQ(1, shell.opened.size());
    EXPECT_EQ(70013, shell.opened[0].first);
    EXPECT_EQ(billNumber, QJsonDocument::fromJson(shell.opened[0].second.toUtf8())
                              .object()
                              .value(QStringLiteral("SettleBillNumber"))
                              .toString());
    EXPECT_FALSE(editor.isVisible());
    // The work-order list is opened through the same shell, recorded as the last entry.
    editor.mnuWorkListClick();
    EXPECT_EQ(40004, shell.opened.back().first);
}

TEST_P(WorkshopEditors, WorkOrderListOpensOnASettleBillsNumber) {
    // Saving one order per line leaves two orders for the fixture's bill.
    for (const qint64 line : lines) {
        TfrmWorkOrder_Edit editor;
        auto* dm = new TdmlWorkOrder_D(&editor);
        newOrder(editor, *dm, line);
        editor.btnSaveClick();
        ASSERT_EQ(db::DataSetState::Browse, dm->qryClientData->state());
    }
    const qint64 other = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100}});
    // A third order, on another bill with a different number but the same department and vehicle,
    // is one the number filter must leave out.
    run(QStringLiteral(
            "INSERT INTO WorkOrder (CompID, OrderID, OrderNumber, WorkDate, SettleBillID, BillNumber, "
            "OrderSource, DeptID, VehicleID) VALUES (:C, 901, 'SG-X', :D, :B, 'JS-OTHER', '结算单', "
            "'D01', 1)"),
        {{QStringLiteral("B"), other}, {QStringLiteral("D"), QDateTime(QDate::currentDate(), QTime(9, 0))}});

    // The list opens with the number from its parameters already in its filter box and shows just
    // the bill's two orders.
    TfrmWorkOrder list;
    QJsonObject params{{QStringLiteral("SettleBillNumber"), billNumber}};
    list.SetRightsAndParams(kAllRights, QString::fromUtf8(QJsonDocument(params).toJson()));
    list.Initialise();
    EXPECT_EQ(billNumber, list.edtBillNumber->text());
    EXPECT_EQ(2, list.WorkOrders->qryClientData->recordCount());
    // With the number cleared, all three orders are found.
    list.edtBillNumber->clear();
    list.Query(0);
    EXPECT_EQ(3, list.WorkOrders->qryClientData->recordCount());
    list.edtCondition->SetSearchText(QStringLiteral("13800000000"));
    list.Query(0);
    EXPECT_EQ(3, list.WorkOrders->qryClientData->recordCount()); // one client, one phone
}

// A quantity, price or amount typed into the line of a requisition or a work order and left in its
// open cell when 保存 is clicked is saved with the line's arithmetic, and the document's total is of
// it as stored and as the editor shows it.
TEST_P(WorkshopEditors, ALineValueLeftInItsOpenCellIsSavedWithItsAmountAndTheDocumentsTotal) {
    // Cases pick their document kind by index into this list.
    const std::vector<LineDocumentKind> kinds = lineDocumentKinds();
    const struct {
        const char* name;
        int kind; // of kinds
        const char* field;
        const char* typed;
        double quantity, price, amount; // the line afterwards
    } cases[] = {
        {"requisition quantity", 0, "CKAmount", "3", 3, 20, 60},
        {"requisition price", 0, "NoTaxPrice", "12.5", 1, 12.5, 12.5},
        {"requisition amount", 0, "CKNoTaxTotalSum", "45", 1, 45, 45},
        {"work order commission price", 1, "BonusPrice", "45", 1, 45, 45},
        {"work order units", 1, "WorkNumber", "2.5", 2.5, 30, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LineDocumentKind& kind = kinds[size_t(c.kind)];
        const std::unique_ptr<TfrmLineDocumentEdit> editor(kind.open());
        // A fatal failure inside the open helper returns only from it, so the test stops here
        // rather than use a half-built editor.
        ASSERT_FALSE(HasFatalFailure());
        auto* grid = editor->findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
        // The helper leaves the typed value in the open cell, uncommitted, which is the state the
        // save must handle.
        ASSERT_TRUE(testsupport::TypeIntoCell(*grid, QLatin1String(c.field), QLatin1String(c.typed)));
        boxes.clear();
        clickButton(*editor, "btnSave");
        // On failure, the last box shown, if any, explains why the save did not finish.
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        kind.expect(*editor, c.quantity, c.price, c.amount);
    }
}

// After 修改 a value left in its open cell at 保存 is saved alike; a text that is no number stops the
// save in words, stays in its cell and writes nothing, and once mended the same 保存 saves it.
TEST_P(WorkshopEditors, AnEditedLineDocumentSavesWhatItsOpenCellHoldsAndRefusesATextThatIsNoNumber) {
    for (const LineDocumentKind& kind : lineDocumentKinds()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<TfrmLineDocumentEdit> editor(kind.open());
        ASSERT_FALSE(HasFatalFailure());
        auto* grid = editor->findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
        const double picked = kind.pickedPrice;
        // Saved as picked: 1 unit at 20 or 30, the amount equal to the price.
        clickButton(*editor, "btnSave");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse);
        kind.expect(*editor, 1, picked, picked);

        clickButton(*editor, "btnEdit");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit);
        // After 修改, 3 typed into the quantity cell is saved as 3 × the picked price (60 or 90).
        ASSERT_TRUE(testsupport::TypeIntoCell(*grid, QLatin1String(kind.quantity), QStringLiteral("3")));
        clickButton(*editor, "btnSave");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse);
        kind.expect(*editor, 3, picked, 3 * picked);

        clickButton(*editor, "btnEdit");
        // "12,34" is not a number to the editor, so the save stops in edit mode with the price
        // column's caption in the message, the cell keeps the text, and the database is unchanged.
        ASSERT_TRUE(testsupport::TypeIntoCell(*grid, QLatin1String(kind.price), QStringLiteral("12,34")));
        const testsupport::DatabaseSnapshot before(admin());
        boxes.clear();
        clickButton(*editor, "btnSave");
        EXPECT_EQ(editor->EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text,
                  QStringLiteral("【%1】请输入数字").arg(QString::fromUtf8(kind.priceCaption)));
        QLineEdit* cell = testsupport::OpenCell(*grid);
        ASSERT_NE(cell, nullptr) << "the cell stays open";
        EXPECT_EQ(cell->text(), QStringLiteral("12,34"));
        const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
        EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();

        cell->selectAll();
        // With 12.5 typed over the bad text, the same save goes through: 3 × 12.5 = 37.5.
        QTest::keyClicks(cell, QStringLiteral("12.5"));
        boxes.clear();
        clickButton(*editor, "btnSave");
        ASSERT_EQ(editor->EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        kind.expect(*editor, 3, 12.5, 37.5);
    }
}

// Every test in the suite runs once for each engine testsupport::engines() lists, named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, WorkshopEditors, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
