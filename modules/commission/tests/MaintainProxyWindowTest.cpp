// The module's registration and its window offscreen: the appointment's plate, the line editor's
// buttons and expand switch, the pickers, the hand-over to the settle-bill editors with the user's
// own rights, the requisition list, the printed order, and a line value left in its open cell at 保存
// saved with its amounts and the order's totals.
#include "AssemblyUtils.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "FakeClientShell.h"
#include "GridTyping.h"
#include "IntakeFixture.h"
#include "PdfText.h"
#include "QueryDialogCaptions.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TSkinImage.h"
#include "TdmlSettleBill_D.h"
#include "TfrmMaintainProxy.h"
#include "TfrmSettleBill_Edit.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Grants every right, so no toolbar button is disabled for lack of one; the hand-over test passes
// its own right strings where rights matter.
const QString kAllRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
// The shell's text for a user without the module's right; the hand-over test compares it with the
// last message box the fixture recorded.
const QString kNoRightsMessage =
    QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！");

// The window with its pickers and preview answered by the test.
class TestMaintainProxy : public TfrmMaintainProxy {
public:
    using TfrmMaintainProxy::btnDeleteRow;
    using TfrmMaintainProxy::btnEdit;
    using TfrmMaintainProxy::btnNew;
    using TfrmMaintainProxy::btnNewRow;
    using TfrmMaintainProxy::btnSave;
    using TfrmMaintainProxy::DetailEditTabs;
    using TfrmMaintainProxy::grdDetailEdit;
    using TfrmMaintainProxy::imgExpand;
    using TfrmMaintainProxy::pgcDetailEdit;
    using TfrmMaintainProxy::pnlEditorFooter;

    // The JSON each picker returns, in the {"Records":[...]} shape; an empty string makes the
    // picker return nothing, and then a new-row click adds no line.
    QString vehicles, services, goods;
    // The text of the last report shown, so a preview can be checked without a window; tests clear
    // it between previews.
    QString printed;

protected:
    // Each picker returns what the test stored and shows no dialog; the person picker always
    // returns nothing, so no adviser is ever taken here.
    QString RunVehiclePicker(const QString&) override { return vehicles; }
    QString RunPersonPicker() override { return {}; }
    QString RunServicePicker() override { return services; }
    QString RunGoodsPicker() override { return goods; }
    // The report's text is captured instead of being previewed, which keeps the test offscreen and
    // lets it search the output.
    void ShowReport(report::ReportEngine& engine) override { printed = testsupport::printedText(engine); }
};

// One of the order's line grids in the editor: its lines' table, key and amounts, and the order's
// totals of them.
struct LineSection {
    // Column and table names as C strings, used both to query the stored row and to find the
    // editor's DBEdit ("edt" plus the total's column).
    const char* table;
    const char* key;
    const char* receivable;
    const char* paid;
    const char* total;     // of the receivable amounts
    const char* paidTotal; // of the paid amounts
};
// Ordered service, material, extra charge: the same order as the window's DetailEditTabs and the
// data module's three line datasets, so one section index selects all three.
const LineSection kSections[] = {
    {"IntakePService", "IntakePSItemID", "IntakePSiMoney", "IntakePSPaidMoney", "IntakePSrvMoney",
     "IntakePSrvPaidMoney"},
    {"IntakePInventory", "IntakePIItemID", "IntakePIiMoney", "IntakePIPaidMoney", "IntakePInvMoney",
     "IntakePInvPaidMoney"},
    {"IntakePOther", "IntakePOItemID", "IntakePOMoney", "IntakePOPaidMoney", "IntakePOtherMoney",
     "IntakePOtherPaidMoney"},
};

// Formats an amount exactly as the editor's fields and the grid footer show money, so shown text
// can be compared without hard-coding a format.
QString shownMoney(double amount) {
    return db::DisplayFormat::number(amount, db::kMoneyFormat);
}

// The base with its one line tab.
class BareGridEdit : public TfrmBaseBDOGridEdit {
public:
    using TfrmBaseBDOGridEdit::pgcDetailEdit;
};

// Runs every test once per database engine, with the shell faked so the window's rights, shop and
// time come from the values set below.
class MaintainProxyWindow : public IntakeFixture {
public:
    // The base fixture seeds the database; when that fails, seeded stays false and the shell is
    // neither filled nor attached.
    void SetUp() override {
        IntakeFixture::SetUp();
        if (!seeded)
            return;
        // With "Y" the hand-over runs without any module right being granted; the hand-over test
        // switches this to "N" to make the module rights count.
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        // A new order takes this shop, as the picker test checks on IntakePDeptID.
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("D01"));
        shell.values.insert(QStringLiteral("DEPTNAME"), QStringLiteral("总店"));
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        // Routes the window's shell queries to the fake; TearDown detaches it again before the
        // fake is destroyed with the fixture.
        SetShellWindow(&shell);
    }
    void TearDown() override {
        // Lets queued events, such as the timer of the hand-over test, run while the fake shell is
        // still attached.
        QApplication::processEvents();
        SetShellWindow(nullptr);
        IntakeFixture::TearDown();
    }
    // An order of vehicle 1 saved in the window, with the lines of fillOrder.
    void saveOrder(TestMaintainProxy& w) {
        // The order is filled through the data module rather than the pickers; a header no longer
        // editing after the save shows that the save went through.
        w.btnNewClick();
        fillOrder(*w.dml);
        w.btnSaveClick();
        ASSERT_FALSE(w.dml->qryClientData->isEditing());
    }
    // A new order of vehicle 1 in the window on the screen, begun with 新增 and the plate's picker.
    void newOrderOnScreen(TestMaintainProxy& w) {
        // Shown and active, because the clicks here are real mouse clicks and typing into a cell
        // needs the window to have focus.
        w.SetRightsAndParams(kAllRights, QStringLiteral("{}"));
        w.Initialise();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Clicked like a user would, not through btnNewClick, so any cell open at that moment
        // stays open.
        click(w.btnNew);
        ASSERT_EQ(w.EditMode, TfrmBaseToolbar::emNew);
        w.vehicles = records({{QStringLiteral("VehicleID"), QStringLiteral("1")},
                              {QStringLiteral("VehicleNumber"), QStringLiteral("京A12345")},
                              {QStringLiteral("ClientName"), QStringLiteral("王五")},
                              {QStringLiteral("ClientSource"), QStringLiteral("路过")}});
        // The vehicle answer is set before the click; the service and goods answers after, so the
        // new-row clicks of later tabs each add the one record.
        click(w.btnVehicleNumber);
        // Prices 100 and 50 are the bases of the receivables the line-value cases expect: for
        // example a discount of 0.8 on 100 gives 80, and 3 bottles at 50 give 150.
        w.services = QStringLiteral(R"({"Records":[{"ServiceID":"S1","ServiceName":"更换机油",)"
                                    R"("ServicePrice":"100","ServiceCost":"10"}]})");
        w.goods = QStringLiteral(
            R"({"Records":[{"InvCode":"G1","InvName":"机油","SellPrice":"50","InvUnit":"瓶"}]})");
    }
    // The section's one line and the order's totals as stored and as the editor shows them: the other
    // sections hold nothing, and the order's total is what its lines are paid.
    void expectOrderOfOneLine(TestMaintainProxy& w, int section, const char* typedField, double typed,
                              double receivable, double paid) {
        const LineSection& s = kSections[section];
        const std::vector<db::ClientDataSet*> lines{w.dml->qryClientDetail, w.dml->qryClientInv,
                                                    w.dml->qryClientOther};
        // The key is read after the save from the current line, so it is the key the saved row has
        // in its table.
        const qint64 line = lines[size_t(section)]->fieldByName(QLatin1String(s.key)).asLargeInt();
        // Reads through admin(), limited to company kComp by the :C that bindValues adds, and
        // compares the value as a double.
        const auto stored = [this](const char* column, const char* table, const char* key, qint64 id) {
            return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = :C AND %3 = :K")
                              .arg(QLatin1String(column), QLatin1String(table), QLatin1String(key)),
                          {{QStringLiteral("K"), id}})
                .toDouble();
        };
        EXPECT_EQ(stored(typedField, s.table, s.key, line), typed) << typedField;
        EXPECT_EQ(stored(s.receivable, s.table, s.key, line), receivable) << s.receivable;
        EXPECT_EQ(stored(s.paid, s.table, s.key, line), paid) << s.paid;
        const qint64 order = w.dml->qryClientData->fieldByName(QStringLiteral("IntakePID")).asLargeInt();
        // Every section's two totals are checked: the section under test must hold the line's
        // amounts and the other two must hold 0. Example: material at 150 paid 150 expects
        // IntakePInvMoney 150 and IntakePSrvMoney 0.
        for (int other = 0; other < int(std::size(kSections)); ++other)
            for (const auto& [column, value] : {std::pair{kSections[other].total, receivable},
                                                std::pair{kSections[other].paidTotal, paid}}) {
                const double expected = other == section ? value : 0;
                EXPECT_EQ(stored(column, "IntakeProxy", "IntakePID", order), expected) << column;
                // The editor's field is checked as well, so the totals must be refreshed on screen
                // after the save, not only stored.
                auto* shown = w.findChild<dbctrls::DBEdit*>(QStringLiteral("edt") + QLatin1String(column));
                ASSERT_NE(shown, nullptr) << column;
                EXPECT_EQ(shown->text(), shownMoney(expected)) << column << " as the editor shows it";
            }
        // The order's total follows the paid amounts: a gift line receivable 150 and paid 0 leaves
        // IntakePMoney at 0.
        EXPECT_EQ(stored("IntakePMoney", "IntakeProxy", "IntakePID", order), paid) << "IntakePMoney";
        EXPECT_EQ(w.findChild<dbctrls::DBEdit*>(QStringLiteral("edtIntakePMoney"))->text(), shownMoney(paid));
    }
    // A click as the clerk's: the window's buttons take no focus, so a cell stays open.
    static void click(QPushButton* button) {
        // A mouse click on a disabled button does nothing in Qt, so without this check a test
        // would go on after a click that never happened.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Runs whatever the click queued before the caller checks the outcome.
        QApplication::processEvents();
    }
    // Wraps one record in the pickers' {"Records":[...]} shape as compact JSON.
    static QString records(const QJsonObject& record) {
        return QStringLiteral(R"({"Records":[%1]})")
            .arg(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    }
    FakeClientShell shell;
};

} // namespace

TEST(IntakeRegistration, RegistersTheCommissionOrders) {
    // Loads the built module and resolves its exported GetAssembly, the same way the shell would
    // find the module's windows.
    QLibrary library(QStringLiteral(VT_INTAKE_MODULE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    ASSERT_TRUE(getAssembly);
    TAssembly* a = getAssembly();
    EXPECT_EQ(QStringLiteral("INTAKE"), a->ID);
    EXPECT_EQ(QStringLiteral("维修保养管理"), a->Caption);
    // Two modules: group 80000 of kind 'C', with no form and no parent, and 80001 of kind 'F'
    // under it, with a form class.
    ASSERT_EQ(2u, a->Modules.size());
    const TAssemblyModule* group = a->FindModule(80000);
    ASSERT_TRUE(group);
    EXPECT_EQ(QLatin1Char('C'), group->Kind);
    EXPECT_EQ(0, group->ParentID);
    EXPECT_EQ(nullptr, group->FormClass);
    const TAssemblyModule* orders = a->FindModule(80001);
    ASSERT_TRUE(orders);
    EXPECT_EQ(QStringLiteral("维修保养委托书"), orders->Caption);
    EXPECT_EQ(QLatin1Char('F'), orders->Kind);
    EXPECT_EQ(80000, orders->ParentID);
    EXPECT_NE(nullptr, orders->FormClass);
}

TEST_P(MaintainProxyWindow, AppointmentPlateLineButtonsAndExpandSwitch) {
    TestMaintainProxy w;
    // The "VehicleNumber" parameter is the plate that the next new order receives.
    w.SetRightsAndParams(kAllRights, QStringLiteral(R"({"VehicleNumber":"京A12345"})"));
    w.Initialise();
    w.show();
    // Browsing an empty list: no order to hand over, so no hand-over button; row buttons and cells off.
    EXPECT_TRUE(w.dml->qryClientData->isEmpty());
    EXPECT_FALSE(w.btnMTSettleBill->isEnabled());
    EXPECT_FALSE(w.btnLL->isEnabled());
    EXPECT_FALSE(w.btnNewRow->isEnabled());
    EXPECT_FALSE(w.btnDelInv->isEnabled());
    EXPECT_TRUE(w.grdDetailEdit->isReadOnly());
    // The tab bar shows because this window has several line tabs; the base with a single tab
    // hides it, as the last check shows.
    EXPECT_FALSE(w.pgcDetailEdit->tabBar()->isHidden());

    // Calls the handler directly; the checks that follow show which buttons the insert state
    // enables.
    w.btnNewClick();
    EXPECT_EQ(QStringLiteral("京A12345"),
              w.dml->qryClientData->value(QStringLiteral("VehicleNumber")).toString());
    EXPECT_FALSE(w.btnMTSettleBill->isEnabled());
    EXPECT_FALSE(w.btnLL->isEnabled());
    EXPECT_TRUE(w.btnNewRow->isEnabled());
    EXPECT_TRUE(w.btnNewOther->isEnabled());
    EXPECT_TRUE(w.btnVehicleNumber->isEnabled());
    EXPECT_FALSE(w.grdDetailEdit->isReadOnly());
    // The first field in ShownOnly stays read-only even while the order is edited.
    EXPECT_TRUE(w.ShownOnly.first()->property("readOnly").toBool());
    // Deleting in empty lines does nothing; a picker closed without a choice adds no row; a row picked
    // is appended and deleted without a question.
    w.btnDeleteRowClick();
    w.btnNewRowClick();
    EXPECT_EQ(0, w.dml->qryClientDetail->recordCount());
    EXPECT_FALSE(w.dml->qryClientDetail->isEditing());
    w.services = QStringLiteral(R"({"Records":[{"ServiceID":"S1","ServiceName":"更换机油"}]})");
    w.btnNewRowClick();
    EXPECT_EQ(1, w.dml->qryClientDetail->recordCount());
    // Cleared so that the check after the delete proves no question box was raised.
    boxes.clear();
    w.btnDeleteRowClick();
    EXPECT_EQ(0, w.dml->qryClientDetail->recordCount());
    EXPECT_TRUE(boxes.empty());

    // The expand switch hides the footer and shows it again; another tab's switch finds it hidden.
    TSkinImage* other = w.DetailEditTabs.back().imgExpand;
    w.imgExpandClick(w.imgExpand);
    EXPECT_TRUE(w.pnlEditorFooter->isHidden());
    EXPECT_EQ(1, TfrmBaseBDOGridEdit::ExpandState(w.imgExpand));
    EXPECT_EQ(QStringLiteral("表格收缩为正常大小"), w.imgExpand->toolTip());
    w.imgExpandClick(other);
    EXPECT_EQ(0, TfrmBaseBDOGridEdit::ExpandState(other));
    w.imgExpandClick(w.imgExpand);
    EXPECT_FALSE(w.pnlEditorFooter->isHidden());
    EXPECT_EQ(QStringLiteral("展开表格明细，查看更多内容"), w.imgExpand->toolTip());

    // The plate was for one order only.
    w.btnCancelClick();
    // A second new order after cancelling gets no plate: the appointment's plate was taken by the
    // first.
    w.btnNewClick();
    EXPECT_TRUE(w.dml->qryClientData->value(QStringLiteral("VehicleNumber")).toString().isEmpty());
    w.btnCancelClick();

    // The bare base window, whose hidden tab bar contrasts with the three tabs shown above.
    BareGridEdit bare;
    EXPECT_TRUE(bare.pgcDetailEdit->tabBar()->isHidden());
}

TEST_P(MaintainProxyWindow, PickersFillTheOrderAndTheSaveWritesIt) {
    // An earlier order of vehicle 2 with 45000 km, which picking vehicle 2 brings in as
    // IntakePLastKM.
    insertOrder(20, QStringLiteral("WBWT-20240301-0001"), 2, 45000);
    TestMaintainProxy w;
    w.SetRightsAndParams(kAllRights, QStringLiteral("{}"));
    w.Initialise();
    w.btnNewClick();
    w.vehicles = records({{QStringLiteral("VehicleID"), QStringLiteral("2")},
                          {QStringLiteral("VehicleNumber"), QStringLiteral("京B67890")},
                          {QStringLiteral("VehicleBrand"), QStringLiteral("丰田")},
                          {QStringLiteral("ClientName"), QStringLiteral("赵六")},
                          {QStringLiteral("ClientSource"), QStringLiteral("朋友介绍")},
                          {QStringLiteral("DownNumber"), QStringLiteral("LTVBB5190F3000002")}});
    w.btnVehicleNumberClick();
    db::ClientDataSet& h = *w.dml->qryClientData;
    EXPECT_EQ(QStringLiteral("京B67890"), h.value(QStringLiteral("VehicleNumber")).toString());
    EXPECT_EQ(QStringLiteral("LTVBB5190F3000002"), h.value(QStringLiteral("IntakePVIN")).toString());
    EXPECT_DOUBLE_EQ(45000, h.value(QStringLiteral("IntakePLastKM")).toDouble());
    EXPECT_EQ(QStringLiteral("D01"), h.value(QStringLiteral("IntakePDeptID")).toString());

    // S2's cost "x" is no number and is stored as 0, while its price 200 still becomes the paid
    // amount.
    w.services = QStringLiteral(
        R"({"Records":[{"ServiceID":"S1","ServiceName":"更换机油","ServicePrice":"100","ServiceCost":"10"},)"
        R"({"ServiceID":"S2","ServiceName":"四轮定位","ServicePrice":"200","ServiceCost":"x"}]})");
    // The first column's cell button runs the service picker, and each of its two records becomes
    // one line.
    w.grdDetailEditColumns0EditButtonClick();
    db::ClientDataSet& s = *w.dml->qryClientDetail;
    ASSERT_EQ(2, s.recordCount());
    s.first();
    s.next();
    EXPECT_EQ(QStringLiteral("四轮定位"), s.value(QStringLiteral("ServiceName")).toString());
    EXPECT_DOUBLE_EQ(0, s.value(QStringLiteral("IntakePSCost")).toDouble());
    EXPECT_DOUBLE_EQ(200, s.value(QStringLiteral("IntakePSPaidMoney")).toDouble());
    w.goods =
        QStringLiteral(R"({"Records":[{"InvCode":"G1","InvName":"机油","SellPrice":"50","InvUnit":"瓶"}]})");
    w.grdInvEditColumns0EditButtonClick();
    // Setting the quantity recomputes the paid amount before the line is posted: 3 × 50 = 150.
    w.dml->qryClientInv->setValue(QStringLiteral("IntakePIAMount"), 3);
    EXPECT_DOUBLE_EQ(150, w.dml->qryClientInv->value(QStringLiteral("IntakePIPaidMoney")).toDouble());
    w.btnNewOtherClick();
    w.dml->qryClientOther->setValue(QStringLiteral("IntakePOService"), QStringLiteral("拖车费"));
    w.dml->qryClientOther->setValue(QStringLiteral("IntakePOPrice"), 30);
    w.btnSaveClick();
    ASSERT_FALSE(h.isEditing());
    EXPECT_EQ(TfrmBaseToolbar::emBrowse, w.EditMode);
    // Two orders: the seeded order 20 and the one just saved.
    EXPECT_EQ(2, count(QStringLiteral("IntakeProxy")));
    EXPECT_EQ(2, count(QStringLiteral("IntakePService")));
    EXPECT_EQ(1, count(QStringLiteral("IntakePInventory")));
    EXPECT_EQ(1, count(QStringLiteral("IntakePOther")));
    // 100 + 200 for the two services, 150 for the material and 30 for the extra charge make 480.
    EXPECT_DOUBLE_EQ(480, scalar(QStringLiteral("SELECT IntakePMoney FROM IntakeProxy WHERE CompID = :C AND "
                                                "IntakePVehicleID = 2 AND IntakePID <> 20"))
                              .toDouble());
}

TEST_P(MaintainProxyWindow, HandOverOpensTheSettleBillEditorWithTheUsersOwnRights) {
    TestMaintainProxy w;
    w.SetRightsAndParams(kAllRights, QStringLiteral("{}"));
    w.Initialise();
    saveOrder(w);
    const QString walkInRights =
        QStringLiteral(R"({"CanEdit":"N","CanInsert":"Y","CanDelete":"N","CanPrint":"Y","CanExport":"N"})");
    const QString cardRights =
        QStringLiteral(R"({"CanEdit":"Y","CanInsert":"Y","CanDelete":"Y","CanPrint":"N","CanExport":"N"})");
    // Rights per settle-bill module: 40001 reaches the walk-in editor and 40002 the card editor,
    // as the recorded runs show.
    shell.operateRights.insert(QStringLiteral("40001"), walkInRights);
    shell.operateRights.insert(QStringLiteral("40002"), cardRights);
    struct Run {
        bool walkIn;
        QString rights;
        QJsonObject params;
        int mode;
    };
    std::vector<Run> runs;
    // Records each hand-over instead of opening an editor; the params string is parsed so single
    // values can be checked.
    w.RunEditor = [&](bool walkIn, const QString& rights, const QString& params, int mode) {
        runs.push_back({walkIn, rights, QJsonDocument::fromJson(params.toUtf8()).object(), mode});
        return false;
    };
    // The bill kind the user would choose: 1 walk-in, 2 card, and 0 hands over nothing.
    int kind = 1;
    w.AskBillKind = [&] { return kind; };

    EXPECT_TRUE(w.btnMTSettleBill->isEnabled()) << "an order is shown";
    EXPECT_TRUE(w.btnLL->isEnabled());
    w.btnMTSettleBillClick();
    ASSERT_EQ(1u, runs.size());
    EXPECT_TRUE(runs[0].walkIn);
    EXPECT_EQ(walkInRights, runs[0].rights);
    EXPECT_EQ(3, runs[0].mode);
    EXPECT_EQ(QStringLiteral("京A12345"), runs[0].params.value(QStringLiteral("VehicleNumber")).toString());
    EXPECT_EQ(QStringLiteral("维修"), runs[0].params.value(QStringLiteral("SettleBillType")).toString());
    kind = 2;
    w.btnMTSettleBillClick();
    ASSERT_EQ(2u, runs.size());
    EXPECT_FALSE(runs[1].walkIn);
    EXPECT_EQ(cardRights, runs[1].rights);
    kind = 0;
    w.btnMTSettleBillClick();
    EXPECT_EQ(2u, runs.size());

    // A user without the right to the settle-bill function gets the shell's message, no editor.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    shell.moduleRights.insert(QStringLiteral("40001"), QStringLiteral("N"));
    shell.moduleRights.insert(QStringLiteral("40002"), QStringLiteral("Y"));
    kind = 1;
    boxes.clear();
    w.btnMTSettleBillClick();
    EXPECT_EQ(2u, runs.size());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(kNoRightsMessage, boxes.back().text);
    kind = 2;
    w.btnMTSettleBillClick();
    EXPECT_EQ(3u, runs.size());

    // Neither hand-over works while an order is being edited.
    w.btnEditClick();
    w.btnMTSettleBillClick();
    w.btnLLClick();
    EXPECT_EQ(3u, runs.size());
    EXPECT_TRUE(shell.opened.isEmpty());
    w.btnCancelClick();
    // Once the right is granted and the order is browsed, the list opens module 70013 with no
    // parameters.
    shell.moduleRights.insert(QStringLiteral("70013"), QStringLiteral("Y"));
    w.btnLLClick();
    ASSERT_EQ(1, shell.opened.size());
    EXPECT_EQ(70013, shell.opened[0].first);
    EXPECT_TRUE(shell.opened[0].second.isEmpty());

    // The real walk-in editor: a new bill of the order's vehicle, of type "维修", with the rights of 40001.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
    // Without a replacement the real settle-bill editor is created for the walk-in kind.
    w.RunEditor = nullptr;
    kind = 1;
    QString plate, type, rights;
    int mode = -1;
    // Checks after the click rely on this timer firing while the editor is shown; it reads the new
    // bill's plate, type, rights and mode and then hides the editor.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<TfrmSettleBill_Edit*>(top); editor && editor->isVisible()) {
                const db::ClientDataSet& bill = *editor->SettleBill()->qryClientData;
                plate = bill.value(QStringLiteral("VehicleNumber")).toString();
                type = bill.value(QStringLiteral("SettleBillType")).toString();
                rights = editor->Rights;
                mode = editor->EditMode;
                editor->hide();
            }
    });
    w.btnMTSettleBillClick();
    EXPECT_EQ(QStringLiteral("京A12345"), plate);
    EXPECT_EQ(QStringLiteral("维修"), type);
    EXPECT_EQ(walkInRights, rights);
    EXPECT_EQ(TfrmBaseToolbar::emNew, mode);
}

TEST_P(MaintainProxyWindow, PrintsTheOrderAndTheList) {
    TestMaintainProxy w;
    w.SetRightsAndParams(kAllRights, QStringLiteral("{}"));
    w.Initialise();
    saveOrder(w);
    const QString number = w.dml->qryClientData->value(QStringLiteral("IntakePNumber")).toString();
    // Double-clicking a row opens the editor page, and previewing from there prints the order's
    // own template.
    w.grdEditDblClick();
    ASSERT_TRUE(w.EditorShown());
    w.btnPreviewClick();
    // 230.00 is the paid total from fillOrder: 100 for S1, 0 for the gift line S2, 2 × 50 for the
    // material and 30 for the extra charge.
    for (const char* text : {"星光汽车维修委托书", "京A12345", "王五", "更换机油", "四轮定位", "赠送", "机油",
                             "拖车费", "230.00"})
        EXPECT_TRUE(w.printed.contains(QString::fromUtf8(text))) << text << "\n" << w.printed.toStdString();
    EXPECT_TRUE(w.printed.contains(number));

    // On the list page the rows print through the standard grid template.
    w.printed.clear();
    // Back on the list the preview prints the grid template, whose title is the module's caption
    // and not the order template's.
    w.imgListClick();
    ASSERT_FALSE(w.EditorShown());
    w.btnPreviewClick();
    EXPECT_TRUE(w.printed.contains(QStringLiteral("维修保养委托书"))) << w.printed.toStdString();
    EXPECT_TRUE(w.printed.contains(QStringLiteral("王五")));
    EXPECT_FALSE(w.printed.contains(QStringLiteral("维修委托书")));
}

// The query dialog of the module's list names each field as the grid does, never by its column.
TEST_P(MaintainProxyWindow, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    // Covers module 80001, built by CreateForm of the window, with the caption given as the third
    // argument.
    querycaptions::ExpectQueryDialogsWithoutColumnNames(
        shell, VT_INTAKE_MODULE, {{80001, &CreateForm<TfrmMaintainProxy>, "协议编号"}});
}

// A price, quantity or discount typed into a line of any of the order's line grids and left in its
// open cell when 保存 is clicked is saved with the line's receivable and paid amounts, and the order's
// totals are of it; a gift line is receivable but paid nothing.
TEST_P(MaintainProxyWindow, ALineValueLeftInItsOpenCellIsSavedWithItsAmountsAndTheOrdersTotals) {
    // Worked receivables: 150 typed over S1's price 100; 0.8 × 100 = 80; 3 × 50 = 150; a price of
    // 45 on one bottle; 0.9 × 50 = 45; a price of 30 on one extra charge; 2 × 30 = 60.
    const struct {
        const char* name;
        int section; // of kSections
        bool gift;   // the line's 结算方式 is 赠送
        const char* field;
        const char* typed;
        double receivable; // the line's afterwards
    } cases[] = {
        {"item price", 0, false, "IntakePSPrice", "150", 150},
        {"item discount", 0, false, "IntakePSAgio", "0.8", 80},
        {"gift item price", 0, true, "IntakePSPrice", "150", 150},
        {"material quantity", 1, false, "IntakePIAMount", "3", 150},
        {"material price", 1, false, "IntakePIInvPrice", "45", 45},
        {"material discount", 1, false, "IntakePIAgio", "0.9", 45},
        {"extra charge price", 2, false, "IntakePOPrice", "30", 30},
        {"extra charge quantity", 2, false, "IntakePOMount", "2", 60},
    };
    // Each case builds a new window, so nothing from one case carries into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMaintainProxy w;
        // ASSERT inside the helper only leaves the helper, so this stops the case when the helper
        // failed.
        ASSERT_NO_FATAL_FAILURE(newOrderOnScreen(w));
        const TfrmBaseBDOGridEdit::TDetailEditTab& tab = w.DetailEditTabs[size_t(c.section)];
        // The tab's page is made current so that its grid is visible and its new-row button can be
        // clicked.
        w.pgcDetailEdit->setCurrentWidget(tab.page);
        click(tab.btnNew);
        grid::DBGrid& grid = *tab.grid;
        db::ClientDataSet& lines = *grid.dataSet();
        // Service and material lines come from the picker's single record; an extra charge starts
        // as one blank line.
        ASSERT_EQ(lines.recordCount(), 1);
        if (c.section == 2) {
            // An extra charge is named and priced.
            lines.setValue(QStringLiteral("IntakePOService"), QStringLiteral("拖车费"));
            // When the case types the quantity, the price 30 is typed first, so that 2 × 30 = 60.
            if (QLatin1String(c.field) != QLatin1String("IntakePOPrice"))
                ASSERT_TRUE(
                    testsupport::TypeIntoCell(grid, QStringLiteral("IntakePOPrice"), QStringLiteral("30")));
        }
        // The gift choice is set directly; only the value under test is left in an open cell.
        if (c.gift)
            lines.setValue(QStringLiteral("IntakePSSettleType"), QStringLiteral("赠送"));
        // The value stays in the open cell editor, not yet written to the line, so the save itself
        // must take it in.
        ASSERT_TRUE(testsupport::TypeIntoCell(grid, QLatin1String(c.field), QLatin1String(c.typed)));
        boxes.clear();
        click(w.btnSave);
        // On failure the last message box explains why the save stopped.
        ASSERT_EQ(w.EditMode, TfrmBaseToolbar::emBrowse)
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        // The typed value is checked as stored, and a gift line is expected with a paid amount of
        // 0.
        expectOrderOfOneLine(w, c.section, c.field, QString::fromLatin1(c.typed).toDouble(), c.receivable,
                             c.gift ? 0 : c.receivable);
        const LineSection& s = kSections[c.section];
        // The receivable column's footer must show the lines' total after the save.
        EXPECT_EQ(grid.footerText(0, grid.columns()->indexOf(QLatin1String(s.receivable))),
                  shownMoney(c.receivable))
            << "the lines' total";
    }
}

// After 修改 a value left in its open cell at 保存 is saved alike; a text that is no number stops the
// save in words, stays in its cell and writes nothing, and once mended the same 保存 saves it.
TEST_P(MaintainProxyWindow, AnEditedOrderSavesWhatItsOpenCellHoldsAndRefusesATextThatIsNoNumber) {
    TestMaintainProxy w;
    ASSERT_NO_FATAL_FAILURE(newOrderOnScreen(w));
    w.pgcDetailEdit->setCurrentWidget(w.DetailEditTabs[1].page);
    // The goods picker's one record gives a line of quantity 1 at 50, so the saved line and the
    // totals are 50.
    click(w.btnNewInv);
    click(w.btnSave);
    ASSERT_EQ(w.EditMode, TfrmBaseToolbar::emBrowse);
    expectOrderOfOneLine(w, 1, "IntakePIAMount", 1, 50, 50);
    grid::DBGrid& grid = *w.grdInvEdit;

    click(w.btnEdit);
    ASSERT_EQ(w.EditMode, TfrmBaseToolbar::emEdit);
    // Typed while the order is edited, so the order and its line are updated rather than inserted:
    // 3 × 50 = 150.
    ASSERT_TRUE(testsupport::TypeIntoCell(grid, QStringLiteral("IntakePIAMount"), QStringLiteral("3")));
    click(w.btnSave);
    ASSERT_EQ(w.EditMode, TfrmBaseToolbar::emBrowse);
    expectOrderOfOneLine(w, 1, "IntakePIAMount", 3, 150, 150);

    click(w.btnEdit);
    // A comma is not taken as a decimal point here, so the save must refuse this text.
    ASSERT_TRUE(testsupport::TypeIntoCell(grid, QStringLiteral("IntakePIInvPrice"), QStringLiteral("12,34")));
    // Taken through admin() before the save, so the comparison afterwards shows that the refused
    // save wrote nothing at all.
    const testsupport::DatabaseSnapshot before(admin());
    boxes.clear();
    click(w.btnSave);
    EXPECT_EQ(w.EditMode, TfrmBaseToolbar::emEdit) << "the save stopped";
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, QStringLiteral("【单价】请输入数字"));
    QLineEdit* cell = testsupport::OpenCell(grid);
    ASSERT_NE(cell, nullptr) << "the cell stays open";
    EXPECT_EQ(cell->text(), QStringLiteral("12,34"));
    const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();

    // The same open cell is corrected and the same button saves it: 12.5 × 3 = 37.5.
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("12.5"));
    boxes.clear();
    click(w.btnSave);
    ASSERT_EQ(w.EditMode, TfrmBaseToolbar::emBrowse)
        << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
    expectOrderOfOneLine(w, 1, "IntakePIInvPrice", 12.5, 37.5, 37.5);
}

// One instance of the suite per engine from testsupport::engines(), each named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MaintainProxyWindow, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
