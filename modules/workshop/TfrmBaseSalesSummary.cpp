/*
 * Serves as the base for the sales-summary reports, where m_kind picks services or goods: it sets
 * up a criteria bar, a class tree beside the edit area and a detail tab whose columns subclasses
 * supply through SetDetailColumns. Query opens the summary statement built by Options, which joins
 * the company, the kind, the current filter and the tree's selected class; choosing a class in the
 * tree calls btnQuery2Click. The detail tab shows the lines behind the summary's current row.
 * LoadDetail fills it when the tab is chosen, or when a query runs while the tab is showing. With
 * no summary rows the window switches back to the summary page with pgc's signals blocked, so
 * pgcChange does not run again.
 */
#include "TfrmBaseSalesSummary.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "MessageBoxes.h"
#include "TTreePanel.h"
#include "TdmlBaseDBExp.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

TfrmBaseSalesSummary::TfrmBaseSalesSummary(SalesSummaryOptions::Lines kind, const Texts& texts,
                                           QWidget* owner)
    : TfrmBaseReport(owner), m_kind(kind), m_texts(texts) {
    setWindowTitle(texts.Caption);
    AddReportPeriod(QStringLiteral("销售日期："));
    AddShopPanel(QStringLiteral("销售门店："));
    AddQueryButton();
    pnlTree = TTreePanel::InstallBeside(pnlEditArea);
    tvTree = pnlTree->tvTree;
    connect(pnlTree, &TTreePanel::classSelected, this, [this] { btnQuery2Click(); });
    pgc->setTabText(pgc->indexOf(pagEdit), texts.SummaryTab);
    AddDetailPage(texts.DetailTab);
    connect(pgc, &QTabWidget::currentChanged, this,
            [this](int index) { Guarded([this, index] { pgcChange(index); }); });
}

TfrmBaseSalesSummary::~TfrmBaseSalesSummary() {
    SettingUp = true;
    pnlTree->FreeNodes();
}

void TfrmBaseSalesSummary::SetDetailColumns(const std::vector<ReportColumn>& itemColumns) {
    const bool goods = m_kind == SalesSummaryOptions::Goods;
    // The first column also shows "合计：" on the totals row; the subclass's item columns follow,
    // then the shared client and card columns.
    std::vector<ReportColumn> columns{{"BillDate", "销售日期", 130, ReportColumn::Text, "合计："}};
    columns.insert(columns.end(), itemColumns.begin(), itemColumns.end());
    // SettleType's last field is goods, so it differs between the two kinds; the last four columns
    // set that field to true.
    columns.insert(columns.end(), {{"VehicleNumber", "车牌号", 80},
                                   {"ClientName", "客户名称", 90},
                                   {"MobilePhone", "手机号码", 100},
                                   {"SettleType", "结算类型", 70, ReportColumn::None, nullptr, goods},
                                   {"CardNumber", "卡号", 90},
                                   {"DeptName", "销售门店", 100},
                                   {"PERSON_NAME", "销售顾问", 80},
                                   {"ClientSource", "客户来源", 80},
                                   {"ClientNumber", "客户编码", 80, ReportColumn::None, nullptr, true},
                                   {"CardName", "卡名称", 80, ReportColumn::None, nullptr, true},
                                   {"CardType", "卡类型", 70, ReportColumn::None, nullptr, true},
                                   {"BillStyle", "单据类型", 80, ReportColumn::None, nullptr, true}});
    SetColumns(grdDetail, columns);
}

void TfrmBaseSalesSummary::Initialise() {
    // Without a connection the tree stays empty, but the base Initialise still runs.
    if (db::Connection* conn = GetConnection())
        pnlTree->LoadDictClasses(*conn, GetCompID(), m_texts.TreeSort, m_texts.TreeRoot);
    TfrmBaseReport::Initialise();
}

QString TfrmBaseSalesSummary::SelectedClass() const {
    return pnlTree->SelectedClass();
}

SalesSummaryOptions TfrmBaseSalesSummary::Options(int mode) const {
    SalesSummaryOptions o;
    o.CompID = GetCompID();
    o.Kind = m_kind;
    o.Filter = CurrentFilter(mode);
    o.ItemClass = SelectedClass();
    return o;
}

void TfrmBaseSalesSummary::Query(int mode) {
    TfrmBaseReport::Query(mode);
    // The base Query runs first, even when there is no connection.
    if (!GetConnection())
        return;
    // The detail is closed before the summary reopens, so it never shows lines from an earlier
    // row.
    CloseDetail();
    OpenStatement(SalesSummaryStatement(Options(mode)));
    // An open detail tab is refilled for the new current row. When there are no rows, the window
    // returns quietly to the summary, unlike pgcChange, which also warns.
    if (pgc->currentWidget() == pagDetail) {
        if (HasRows()) {
            LoadDetail();
        } else {
            const QSignalBlocker quiet(pgc);
            pgc->setCurrentWidget(pagEdit);
        }
    }
}

void TfrmBaseSalesSummary::LoadDetail() {
    CloseDetail();
    if (!HasRows())
        return;
    // The detail is keyed by ServiceID for services and by InvCode for any other kind.
    const QString key =
        m_kind == SalesSummaryOptions::Services ? QStringLiteral("ServiceID") : QStringLiteral("InvCode");
    // The lines behind the row: the period and shops of the criteria bar, whatever the last run was.
    OpenDetail(SalesSummaryDetailStatement(Options(0), Report->qryClientData->value(key).toString()));
}

void TfrmBaseSalesSummary::pgcChange(int index) {
    if (pgc->widget(index) != pagDetail)
        return;
    if (!HasRows()) {
        {
            // With the signals blocked, switching pages does not re-enter pgcChange before the
            // warning is shown.
            const QSignalBlocker quiet(pgc);
            pgc->setCurrentWidget(pagEdit);
        }
        ShowWarningBox(m_texts.EmptyWarning);
        return;
    }
    LoadDetail();
}

#include "moc_TfrmBaseSalesSummary.cpp"
