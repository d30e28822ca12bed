// The service report windows offscreen: the sales summary's tabs and class tree, the shops a
// non-manager sees in the work-order ledger, the groupings' columns, and the material count that
// opens empty.
#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "FakeClientShell.h"
#include "QueryDialogCaptions.h"
#include "TAssembly.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TTreePanel.h"
#include "TdmlBaseDBExp.h"
#include "TfrmCX_BillBonus.h"
#include "TfrmCX_BillInv.h"
#include "TfrmCX_BillService.h"
#include "TfrmCX_Business.h"
#include "TfrmCX_MaterialCS.h"
#include "TfrmCX_SettleBill.h"
#include "TfrmCX_SettleBillTZ.h"
#include "TfrmCX_WorkOrder.h"
#include "TfrmCX_WorkOrderBonus.h"
#include "TfrmReceipts.h"
#include "TfrmSettleBill.h"
#include "TfrmVipCardSettleBill.h"
#include "TfrmWorkOrder.h"
#include "WorkshopFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

class ServiceReportWindows : public WorkshopFixture {
public:
    void SetUp() override {
        WorkshopFixture::SetUp();
        enterAssembly();
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("D01"));
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        SetShellWindow(&shell);
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            shown << r.text;
            return true;
        });
    }
    void TearDown() override {
        SetMessageAnswerer(previous);
        QApplication::processEvents();
        SetShellWindow(nullptr);
        GetAssembly()->Connection = nullptr;
        WorkshopFixture::TearDown();
    }
    template <class W> void open(W& window) {
        window.SetRightsAndParams(QStringLiteral(R"({"CanPrint":"Y","CanExport":"Y"})"),
                                  QStringLiteral("{}"));
        window.Initialise();
    }
    static bool visible(const TfrmBaseReport& w, const char* field) {
        return w.Grid()->columns()->find(QLatin1String(field))->isVisible();
    }

    FakeClientShell shell;
    MessageAnswerer previous;
    QStringList shown;
};

TEST_P(ServiceReportWindows, SalesSummaryOpensTheLinesOfTheFocusedItemOnlyOverRows) {
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum, Disabled) VALUES "
                       "(:C, 1, '销售项目类别', '美容', 1, 'N'), (:C, 2, '销售项目类别', '洗车', 2, 'N')"),
        {{QStringLiteral("C"), kComp}});
    const qint64 bill = makeBill({{TestLine::Service, QStringLiteral("S1"), 1, 100},
                                  {TestLine::Service, QStringLiteral("S1"), 1, 100}});
    run(QStringLiteral("UPDATE SettleBill SET BillState = '收讫' WHERE CompID = :C AND BillID = :B"),
        {{QStringLiteral("C"), kComp}, {QStringLiteral("B"), bill}});

    TfrmCX_BillService w;
    open(w);
    EXPECT_EQ(w.tvTree->topLevelItem(0)->text(0), QStringLiteral("所有销售项目类别"));
    EXPECT_EQ(w.tvTree->topLevelItem(0)->childCount(), 2);
    // Today has no sales: the lines' tab is refused with the warning.
    ASSERT_TRUE(w.Report->qryClientData->active());
    EXPECT_TRUE(w.Report->qryClientData->isEmpty());
    w.pgc->setCurrentWidget(w.pagDetail);
    EXPECT_EQ(w.pgc->currentWidget(), w.pagEdit);
    EXPECT_EQ(shown, QStringList{QStringLiteral("项目汇总没有数据，不允许切换！")});

    // Over all dates the item sold twice on one bill counts 2; its lines open on the second tab.
    w.cbxOrderDate->SetCustom(QDate(), QDate());
    w.btnQuery2Click();
    ASSERT_EQ(w.Report->qryClientData->recordCount(), 1);
    EXPECT_EQ(w.Report->qryClientData->value(QStringLiteral("rc")).toInt(), 2);
    w.pgc->setCurrentWidget(w.pagDetail);
    EXPECT_EQ(w.pgc->currentWidget(), w.pagDetail);
    EXPECT_EQ(w.qryClientDetail->recordCount(), 2);
    // A class without sales empties the summary: the window goes back to it.
    w.pnlTree->SelectCaption(QStringLiteral("洗车"));
    EXPECT_TRUE(w.Report->qryClientData->isEmpty());
    EXPECT_EQ(w.pgc->currentWidget(), w.pagEdit);
    EXPECT_EQ(shown.size(), 1);

    TfrmCX_BillInv goods;
    open(goods);
    goods.pgc->setCurrentWidget(goods.pagDetail);
    EXPECT_EQ(shown.last(), QStringLiteral("商品汇总没有数据，不允许切换！"));
}

TEST_P(ServiceReportWindows, NonManagerSeesHisOwnShopAndGroupingsShowTheirColumns) {
    // A non-manager without visible shops sees the shop of his employee record, in the ledger too.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    TfrmCX_WorkOrder ledger;
    open(ledger);
    EXPECT_EQ(ledger.VisibleDeptIDs, QStringList{QStringLiteral("D01")});
    EXPECT_EQ(ledger.CurrentFilter(0).Shops, QStringList{QStringLiteral("D01")});
    EXPECT_EQ(ledger.CurrentFilter(1).Shops, QStringList{QStringLiteral("D01")});
    EXPECT_TRUE(ledger.Report->qryClientData->active());
    EXPECT_EQ(ledger.cbxServiceType->itemText(0), QString());

    // The work commission shows the columns of the grouped parts; a change runs at once.
    TfrmCX_WorkOrderBonus work;
    open(work);
    EXPECT_TRUE(visible(work, "DeptName"));
    EXPECT_FALSE(visible(work, "PERSON_NAME"));
    work.cbxTJFS->setCurrentText(QStringLiteral("按施工员+施工类别"));
    EXPECT_FALSE(visible(work, "DeptName"));
    EXPECT_TRUE(visible(work, "PERSON_NAME"));
    EXPECT_TRUE(visible(work, "ServiceType"));
    EXPECT_FALSE(visible(work, "WageService"));

    // The sales commission takes the overview's period and shops, by month for "今年".
    TfrmCX_BillBonus sales;
    sales.SetRightsAndParams(
        QStringLiteral("{}"),
        QStringLiteral(R"({"OrderDate":"今年","DeptID":"D01","DeptName":"总店","DeptHint":"总店"})"));
    sales.Initialise();
    EXPECT_TRUE(sales.MonthlyPeriod());
    EXPECT_EQ(sales.CurrentFilter(1).Shops, QStringList{QStringLiteral("D01")});
    EXPECT_TRUE(sales.CurrentFilter(1).From.isValid());
    EXPECT_TRUE(sales.Report->qryClientData->active());

    // The material count opens empty and runs on the button.
    TfrmCX_MaterialCS materials;
    open(materials);
    EXPECT_FALSE(materials.Report->qryClientData->active());
    EXPECT_FALSE(visible(materials, "ServiceName"));
    materials.cbxTJFS->setCurrentIndex(1);
    EXPECT_FALSE(materials.Report->qryClientData->active());
    materials.btnQuery2Click();
    EXPECT_TRUE(materials.Report->qryClientData->active());
    EXPECT_TRUE(visible(materials, "ServiceName"));
    EXPECT_FALSE(visible(materials, "ServiceType"));
    EXPECT_TRUE(shown.isEmpty());
}

// A click on a ledger row's bill number opens the document the row stands for: the settle bill of
// a consumption (walk-in or card bill alike: 消费结算 opens it in the editor of its kind), the
// redemption order of a points redemption, and the card of a card sale, a top-up or points given;
// a click on the card number opens the card.
TEST_P(ServiceReportWindows, SalesLedgerLinksOpenTheDocumentOfEachBusinessType) {
    TfrmCX_SettleBillTZ w;
    open(w);
    // The rows of each kind as the ledger's statement words them (its data tests show which rows
    // it gives), held in the window's own result set without being written anywhere.
    db::ClientDataSet& rows = *w.Report->qryClientData;
    ASSERT_TRUE(rows.active());
    rows.afterPost = {};
    const int first = rows.recordCount(); // after the total of an empty period
    const struct {
        const char* business;
        const char* settleType;
        const char* field;
        int function;
        const char* params;
    } cases[] = {
        {"客户消费", "自付", "BillNumber", 40002, R"({"BillDate":"2026-03-02 09:30:00","BillNumber":"N1"})"},
        {"客户消费", "卡中扣除", "BillNumber", 40002,
         R"({"BillDate":"2026-03-02 09:30:00","BillNumber":"N1"})"},
        {"会员积分", "积分兑换", "BillNumber", 20008,
         R"({"IntegralBH":"N1","OrderDate":"2026-03-02 09:30:00"})"},
        {"会员积分", "消费赠送", "BillNumber", 20002,
         R"({"CardDate":"2026-01-10 08:00:00","CardNumber":"K11"})"},
        {"客户办卡", "", "BillNumber", 20002, R"({"CardDate":"2026-01-10 08:00:00","CardNumber":"K11"})"},
        {"客户充值", "", "BillNumber", 20002, R"({"CardDate":"2026-01-10 08:00:00","CardNumber":"K11"})"},
        {"客户消费", "自付", "CardNumber", 20002, R"({"CardDate":"2026-01-10 08:00:00","CardNumber":"K11"})"},
    };
    for (const auto& c : cases) {
        rows.append();
        rows.setValue(QStringLiteral("PX"), 1);
        rows.setValue(QStringLiteral("BillNumber"), QStringLiteral("N1"));
        rows.setValue(QStringLiteral("BillDate"), QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
        rows.setValue(QStringLiteral("CardNumber"), QStringLiteral("K11"));
        rows.setValue(QStringLiteral("CardDate"), QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
        rows.setValue(QStringLiteral("BusinessType"), QString::fromUtf8(c.business));
        rows.setValue(QStringLiteral("SettleType"), QString::fromUtf8(c.settleType));
        rows.post();
    }
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.business << " " << c.settleType << " " << c.field);
        shell.opened.clear();
        w.grdEditCellClick(first + i, QString::fromUtf8(c.field));
        ASSERT_EQ(shell.opened.size(), 1);
        EXPECT_EQ(shell.opened.first().first, c.function);
        EXPECT_EQ(shell.opened.first().second.toStdString(), c.params);
    }
}

// Report data sets' fields have no labels: the query dialog of every window of the module, the daily
// turnover's too, names them by the grid's titles.
TEST_P(ServiceReportWindows, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    querycaptions::ExpectQueryDialogsWithoutColumnNames(
        shell, VT_ATELIER_MODULE,
        {{40001, &CreateForm<TfrmSettleBill>, "结算单号"},
         {40002, &CreateForm<TfrmVipCardSettleBill>, "卡号"},
         {40003, &CreateForm<TfrmReceipts>, "挂帐金额"},
         {40004, &CreateForm<TfrmWorkOrder>, nullptr},
         {40005, &CreateForm<TfrmCX_Business>, nullptr},
         {40006, &CreateForm<TfrmCX_BillService>, "项目编码"},
         {40007, &CreateForm<TfrmCX_BillInv>, "商品编码"},
         {40008, &CreateForm<TfrmCX_BillBonus>, "项目类别"},
         {40009, &CreateForm<TfrmCX_WorkOrderBonus>, "施工次数"},
         {40010, &CreateForm<TfrmCX_SettleBill>, "日期"},
         {40011, &CreateForm<TfrmCX_WorkOrder>, "施工单号"},
         {40012, &CreateForm<TfrmCX_SettleBillTZ>, "结算单号"},
         {40013, &CreateForm<TfrmCX_MaterialCS>, "材料号"}});
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceReportWindows, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
