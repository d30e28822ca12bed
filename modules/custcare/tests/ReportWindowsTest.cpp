// The customer report windows offscreen: each opens from the module without a message and F5 runs
// the one button naming the key; the business overview's links carry its preset and shops, the
// card-sales kind is a fixed list chosen by the entry parameters, birthday marks stay in the loaded
// list, a user who is no manager and names no shops sees his own shop, and the client-source detail
// keeps to its summary's criteria.
#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "FakeClientShell.h"
#include "IModuleForm.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "QueryDialogCaptions.h"
#include "ReportFixture.h"
#include "TAssembly.h"
#include "TCardRecordPanel.h"
#include "TPeriodBox.h"
#include "TReportDetailGrid.h"
#include "TShopPanel.h"
#include "TdmlMemberList_D.h"
#include "TestDatabase.h"
#include "TfrmBespeaks.h"
#include "TfrmCX_CardRemain.h"
#include "TfrmCX_ClientSource.h"
#include "TfrmCX_FillCard.h"
#include "TfrmCX_VipCard.h"
#include "TfrmCX_VipCardBirthday.h"
#include "TfrmCX_VipCardIntegral.h"
#include "TfrmCardDefine.h"
#include "TfrmClient.h"
#include "TfrmClientVisit.h"
#include "TfrmExpiredCard.h"
#include "TfrmExpiredServices.h"
#include "TfrmLostClient.h"
#include "TfrmLostVipCard.h"
#include "TfrmRedeemOrder.h"
#include "TfrmVehicle.h"
#include "TfrmVipCard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::ReportFixture;

namespace {

class ReportWindowsTest : public ::testing::TestWithParam<db::Engine> {
protected:
    // Company key that put() stamps on every seeded row. SetUp sets the assembly to the same
    // company, so the windows see these rows.
    static constexpr int kComp = int(testsupport::kTestCompany);

    // The schema must exist before any row is put. The assembly's connection must be set before a
    // window opens, because the windows query through it.
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        database->applySchema();
        GetAssembly()->Connection = &database->conn();
        GetAssembly()->CompID = kComp;
        GetAssembly()->UserID = QStringLiteral("U1");
        // The user starts as a manager whose own shop is S1. A test that needs another case
        // changes these values before it calls open().
        shell.values = {{"USERISMANAGER", "Y"}, {"DEPTID", "S1"}};
        SetShellWindow(&shell);
        put("Dept", {{"DeptID", "S1"}, {"DeptName", "一店"}, {"IsShop", "Y"}, {"IsLast", "Y"}});
        put("Dept", {{"DeptID", "S2"}, {"DeptName", "二店"}, {"IsShop", "Y"}, {"IsLast", "Y"}});
        put("PERSON", {{"PERSON_ID", "U1"}, {"PERSON_NAME", "张三"}, {"PERSON_RZBM", "S1"}});
        // Today comes from the server clock, so the date presets and the birthday row agree with
        // the database's own date.
        const QDate today = database->conn().serverNow().date();
        // The birthday is exactly thirty years before today, so the birthday report lists this
        // client's cards on the day the test runs.
        put("Client", {{"ClientID", 1},
                       {"ClientName", "王五"},
                       {"Birthday", QDateTime(today.addYears(-30), QTime(0, 0))}});
        // Card 11 (K11) belongs to shop S1 and card 12 (K12) to S2, both held by client 1 and sold
        // today for 500. The card-sales footer therefore sums to 1,000.00.
        for (const auto& [id, shop] : {std::pair{11, "S1"}, std::pair{12, "S2"}})
            put("VipCard", {{"CardID", id},
                            {"CardNumber", QStringLiteral("K%1").arg(id)},
                            {"CardType", "金额卡"},
                            {"ClientID", 1},
                            {"Sector", shop},
                            {"CardState", "收讫"},
                            {"CardDate", QDateTime(today, QTime(9, 0))},
                            {"Activation", "Y"},
                            {"TotalSum", 500.0},
                            {"CardSum", 500.0},
                            {"RemainTotalSum", 0.0}});
        // Bill 1 is S1's and bill 2 is S2's, both paid 100 today from the same source. A count
        // over S1 alone gives 1 and ￥100; a count over both shops gives 2.
        for (const auto& [id, shop, source] : {std::tuple{1, "S1", "路过"}, std::tuple{2, "S2", "路过"}})
            put("SettleBill", {{"BillID", id},
                               {"BillNumber", QStringLiteral("XF%1").arg(id)},
                               {"BillDate", QDateTime(today, QTime(10, 0))},
                               {"AccountDate", QDateTime(today, QTime(10, 0))},
                               {"SellDeptID", shop},
                               {"BillState", "收讫"},
                               {"ClientSource", source},
                               {"PaidMoney", 100.0}});
    }
    // Unhooks the shell and the connection before the fixture's database is destroyed, so no later
    // call reaches a closed connection.
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
    }
    // Rows are passed without CompID; this adds the fixture's company so each test names only its
    // own columns.
    void put(const QString& table, QVariantMap row) {
        row.insert("CompID", kComp);
        ReportFixture::Insert(database->conn(), table, row);
    }
    // The entry parameters are set before Initialise. The tests expect them to apply on that first
    // load, for example the 本月 preset in the card-sales test.
    template <class Window> std::unique_ptr<Window> open(const QString& params = QStringLiteral("{}")) {
        auto w = std::make_unique<Window>(&shell);
        w->SetRightsAndParams(QStringLiteral("{}"), params);
        w->Initialise();
        return w;
    }
    // Walks the data set from first to eof, collecting the field as text. An inactive data set
    // yields an empty list, so a report that loaded nothing can be asserted empty. The cursor is
    // left past the last row.
    static QStringList column(db::ClientDataSet& ds, const QString& field) {
        QStringList out;
        if (!ds.active())
            return out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(field).toString();
        return out;
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    FakeClientShell shell;
    // The tests read this as the messages shown so far and expect it to be empty after each window
    // opens.
    MessageRecorder boxes;
};

// Loads the built module and asks its exported GetAssembly for the assembly holding the window
// registry. That assembly is given the same connection, company and user before any form is built.
TEST_P(ReportWindowsTest, EveryReportWindowOpensFromTheModuleWithoutAMessageAndRunsItsOneF5Command) {
    QLibrary library(QStringLiteral(VT_PATRON_MODULE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    ASSERT_TRUE(getAssembly);
    TAssembly* module = getAssembly();
    module->Connection = &database->conn();
    module->CompID = kComp;
    module->UserID = QStringLiteral("U1");
    // Module ids 20009 to 20018 are ten report windows. Each must be registered with a form class,
    // or the loop stops at that id.
    for (int id = 20009; id <= 20018; ++id) {
        TAssemblyModule* entry = module->FindModule(id);
        ASSERT_TRUE(entry && entry->FormClass) << id;
        std::unique_ptr<QWidget> w(entry->FormClass(&shell));
        auto* moduleForm = qobject_cast<IModuleForm*>(w.get());
        moduleForm->SetRightsAndParams(QStringLiteral("{}"), QStringLiteral("{}"));
        moduleForm->Initialise();
        w->show();
        QApplication::processEvents();
        // On failure, reports the first message's text so the cause is visible.
        EXPECT_TRUE(boxes.empty()) << id << ": " << (boxes.empty() ? "" : boxes[0].text.toStdString());
        // One key, one command: the one button that names F5 is what the key runs.
        QList<QAbstractButton*> named;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(w.get()) && b->text().contains(QLatin1String("F5")))
                named << b;
        // Windows with no F5 button skip the key check. More than one visible button naming F5
        // fails, because the key could then run only one of them.
        ASSERT_LE(named.size(), 1) << id;
        if (named.isEmpty())
            continue;
        // An action bound to F5 could take the key before the button does, so none is allowed.
        for (const QAction* a : w->findChildren<QAction*>())
            EXPECT_NE(a->shortcut(), QKeySequence(Qt::Key_F5)) << id << " " << a->text().toStdString();
        // The key click is delivered only to the active window, so activation must finish before
        // the key is sent.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QSignalSpy clicked(named[0], &QAbstractButton::clicked);
        QTest::keyClick(w.get(), Qt::Key_F5);
        EXPECT_TRUE(clicked.wait(2000)) << id; // a button's key presses it, then clicks it
    }
    // Detaches the module's assembly from the database before TearDown destroys it.
    module->Connection = nullptr;
}

// A manager who names no shop starts on S1, the DEPTID shop. Only bill 1 is S1's, so the figures
// read 1 bill and ￥100. The card link carries only the preset, while the bill link also carries
// the shop's id, name and hint.
TEST_P(ReportWindowsTest, TheOverviewStartsOnTheOwnShopAndItsLinksCarryPresetAndShops) {
    auto w = open<TfrmCX_VipCard>();
    EXPECT_EQ(w->pnlDepts->text(), "一店");
    EXPECT_EQ(w->Figures.value("lblTotalBillCount")->text(), "1") << "today's paid bill of S1 only";
    EXPECT_EQ(w->Figures.value("lblTotalBillSum")->text(), "￥100");
    EXPECT_EQ(w->LinkParams("lblCardDetail"), "{\"NewCard\":\"Y\", \"OrderDate\":\"今天\"}");
    EXPECT_EQ(w->LinkParams("lblBillDetail"),
              "{\"OrderDate\":\"今天\", \"DeptID\":\"S1\", \"DeptName\":\"一店\", \"DeptHint\":\"一店\"}");
    // The link goes through the shell. The fake shell records module 20016, the card-sales window,
    // together with the parameters it was given.
    w->OpenLink("lblFillDetail");
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 20016);
    EXPECT_EQ(shell.opened[0].second, "{\"CardFilled\":\"Y\", \"OrderDate\":\"今天\"}");
}

TEST_P(ReportWindowsTest, TheCardSalesKindIsAFixedListChosenByTheEntryParameters) {
    // Both CardFilled and NewCard are set. The test expects NewCard to choose 售卡 and the 办卡日期
    // label. Both seeded cards were sold today, inside 本月, so two 售卡 rows load.
    auto w = open<TfrmCX_FillCard>(R"({"CardFilled":"Y","NewCard":"Y","OrderDate":"本月"})");
    EXPECT_FALSE(w->cbxStyle->isEditable());
    EXPECT_EQ(w->cbxStyle->currentText(), "售卡") << "NewCard wins";
    EXPECT_EQ(w->lblDate->text(), "办卡日期：");
    EXPECT_EQ(w->cbxOrderDate->Preset(), "本月");
    EXPECT_EQ(column(*w->Report->qryClientData, "Type"), (QStringList{"售卡", "售卡"}));
    // The amounts are money: shown with two decimals and summed in the footer.
    grid::DBGrid* grid = w->template findChild<grid::DBGrid*>(QStringLiteral("grdEdit"));
    ASSERT_NE(grid, nullptr);
    const int total = grid->columns()->indexOf(QStringLiteral("TotalSum"));
    // Both cards have TotalSum 500, so the footer sum is 500 + 500 = 1,000.00 and each cell reads
    // 500.00.
    const QString footer = grid->footerText(0, total);
    const QString cell = grid->model()->index(0, total).data().toString();
    EXPECT_EQ(footer, "1,000.00");
    EXPECT_EQ(cell, "500.00");
    // Sales and top-ups together read the same way.
    w->cbxStyle->setCurrentIndex(0);
    ASSERT_EQ(w->Report->qryClientData->recordCount(), 2);
    EXPECT_EQ(grid->footerText(0, total), "1,000.00");
    EXPECT_EQ(grid->model()->index(0, total).data().toString(), "500.00");
    w->cbxStyle->setCurrentIndex(2);
    EXPECT_EQ(w->lblDate->text(), "充值日期：");
    EXPECT_TRUE(column(*w->Report->qryClientData, "Type").isEmpty());
}

TEST_P(ReportWindowsTest, BirthdayMarksStayInTheLoadedList) {
    auto w = open<TfrmCX_VipCardBirthday>();
    db::ClientDataSet& rows = *w->Report->qryClientData;
    // Client 1 holds both cards and has a birthday today, so both K11 and K12 are listed.
    ASSERT_EQ(column(rows, "CardNumber"), (QStringList{"K11", "K12"})) << "birthday today";
    rows.first();
    // The double click on the first row marks it Y. hasChanges stays false, so the mark is not a
    // pending edit of the data set.
    w->grdEditDblClick();
    EXPECT_EQ(column(rows, "XZ"), (QStringList{"Y", "N"}));
    EXPECT_FALSE(rows.hasChanges());
    w->btnSendSMS->click();
    EXPECT_EQ(column(rows, "XZ"), (QStringList{"N", "N"})) << "the next run resets the marks";
    EXPECT_TRUE(boxes.empty());
}

TEST_P(ReportWindowsTest, AUserWhoIsNoManagerAndNamesNoShopSeesHisOwnShop) {
    // A non-manager who names no shop is limited to his DEPTID, S1, so only K11 (card 11) remains.
    shell.values.insert("USERISMANAGER", "N");
    auto w = open<TfrmCX_CardRemain>();
    EXPECT_EQ(w->VisibleDeptIDs, QStringList{"S1"});
    EXPECT_EQ(column(*w->Report->qryClientData, "CardNumber"), QStringList{"K11"});
    // The consumption record of a member opens on the client's name and closes on a second click.
    w->show();
    // A click on the ClientName cell opens the member's record panel. A second click on the same
    // row closes it.
    w->grdEditCellClick(0, "ClientName");
    EXPECT_TRUE(w->pnlBillRecode->isVisible());
    EXPECT_EQ(w->pnlBillRecode->lblCardNumber->text(), "K11");
    w->grdEditCellClick(0, "ClientName");
    EXPECT_FALSE(w->pnlBillRecode->isVisible());
}

// The record panel marks the kind of the clicked member's card: an item card as 项目卡, a stored-value
// card as 金额卡.
TEST_P(ReportWindowsTest, TheRecordPanelShowsTheKindOfTheClickedCard) {
    const QDate today = database->conn().serverNow().date();
    // Card 13 is an item card in S1 of the same client, so the birthday list now holds K11, K12
    // and K13 in that order.
    put("VipCard", {{"CardID", 13},
                    {"CardNumber", "K13"},
                    {"CardType", "项目卡"},
                    {"ClientID", 1},
                    {"Sector", "S1"},
                    {"CardState", "收讫"},
                    {"CardDate", QDateTime(today, QTime(9, 0))},
                    {"Activation", "Y"}});
    auto w = open<TfrmCX_VipCardBirthday>();
    const QStringList cards = column(*w->Report->qryClientData, "CardNumber");
    ASSERT_EQ(cards, (QStringList{"K11", "K12", "K13"})) << "every card's holder has a birthday today";
    w->show();
    const struct {
        const char* card;
        bool itemCard;
    } cases[] = {{"K13", true}, {"K11", false}, {"K13", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        // The row index comes from the order in which the cards loaded.
        w->grdEditCellClick(int(cards.indexOf(QString::fromUtf8(c.card))), "ClientName");
        ASSERT_TRUE(w->pnlBillRecode->isVisible());
        EXPECT_EQ(w->pnlBillRecode->lblCardNumber->text(), QString::fromUtf8(c.card));
        EXPECT_EQ(w->pnlBillRecode->rbItemCard->isChecked(), c.itemCard);
        EXPECT_EQ(w->pnlBillRecode->rbValueCard->isChecked(), !c.itemCard);
    }
}

// The record panel opens on the goods a card paid for in a company whose business is goods
// (setting 20001 商品为主), on the services otherwise, also when the setting is missing.
TEST_P(ReportWindowsTest, TheRecordPanelOpensOnThePageOfTheCompanysBusiness) {
    auto w = open<TfrmCX_CardRemain>();
    w->show();
    TCardRecordPanel* panel = w->pnlBillRecode;
    const struct {
        const char* business; // nullptr: no settings row
        const char* page;
    } cases[] = {
        {"商品为主", "消费商品"}, {"项目为主", "消费项目"}, {"商品为主", "消费商品"}, {nullptr, "消费项目"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.business ? c.business : "no row");
        // Removes the company's settings so each case sees only the row it puts, or none at all.
        db::Query(database->conn(), QStringLiteral("DELETE FROM SystemParam WHERE CompID = :C"))
            .bind(QStringLiteral("C"), kComp)
            .exec();
        if (c.business)
            put("SystemParam", {{"BusinessType", QString::fromUtf8(c.business)}});
        w->grdEditCellClick(0, "ClientName");
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->pgcLines->tabText(panel->pgcLines->currentIndex()).toStdString(), c.page);
        // Closing the panel makes the next click open it rather than hide it.
        w->btnCloseClick();
    }
}

TEST_P(ReportWindowsTest, TheClientSourceDetailKeepsToItsSummary) {
    auto w = open<TfrmCX_ClientSource>();
    EXPECT_EQ(w->cbxOrderDate->Preset(), "本月");
    // Both bills share one source, so the summary has one row with a count of 2.
    EXPECT_EQ(column(*w->Report->qryClientData, "rc"), QStringList{"2"});
    w->pgc->setCurrentWidget(w->grdDetail);
    EXPECT_EQ(column(*w->grdDetail->Data, "BillNumber"), (QStringList{"XF1", "XF2"}));
    // A shop picked for the summary holds for the detail too.
    w->SelectedDeptIDs = {"S2"};
    w->pnlDepts->setText("二店");
    w->btnQuery2Click();
    EXPECT_EQ(column(*w->grdDetail->Data, "BillNumber"), QStringList{"XF2"});
    w->pgc->setCurrentWidget(w->pagEdit);
    // The summary follows the same shop: only bill 2 is S2's, so the count drops to 1.
    EXPECT_EQ(column(*w->Report->qryClientData, "rc"), QStringList{"1"});
}

// Report data sets' fields have no labels: the query dialog of every window of the module names them
// by the grid's titles.
TEST_P(ReportWindowsTest, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    // Each entry pairs a module id with the form class built for it, plus a text or nullptr.
    querycaptions::ExpectQueryDialogsWithoutColumnNames(
        shell, VT_PATRON_MODULE,
        {{20001, &CreateForm<TfrmCardDefine>, nullptr},
         {20002, &CreateForm<TfrmVipCard>, nullptr},
         {20003, &CreateForm<TfrmClient>, "客户编号"},
         {20004, &CreateForm<TfrmVehicle>, "车牌号"},
         {20008, &CreateForm<TfrmRedeemOrder>, nullptr},
         {20009, &CreateForm<TfrmExpiredCard>, "失效日期"},
         {20010, &CreateForm<TfrmLostClient>, "距今几日未到店"},
         {20011, &CreateForm<TfrmLostVipCard>, "开卡日期"},
         {20012, &CreateForm<TfrmCX_CardRemain>, "剩余金额"},
         {20013, &CreateForm<TfrmCX_VipCardBirthday>, "生日"},
         {20014, &CreateForm<TfrmCX_VipCard>, nullptr},
         {20015, &CreateForm<TfrmCX_ClientSource>, "消费次数"},
         {20016, &CreateForm<TfrmCX_FillCard>, "卡名称"},
         {20017, &CreateForm<TfrmCX_VipCardIntegral>, "剩余积分"},
         {20018, &CreateForm<TfrmExpiredServices>, "剩余次数"},
         {20019, &CreateForm<TfrmBespeaks>, "预约编号"},
         {20020, &CreateForm<TfrmClientVisit>, "回访编号"}});
}

// One instance per engine returned by engines(). engineName gives each instance its readable name.
INSTANTIATE_TEST_SUITE_P(Engines, ReportWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
