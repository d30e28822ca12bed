/*
 * Analyses settled bills by client source on two tabs: the summary grid, and a detail grid of the
 * focused source's bills. RunsOnOpen is off, so Initialise sets this month and runs the query
 * itself. Query reruns the summary, stores its criteria in Shown and refocuses the source focused
 * before. The detail is loaded whenever its tab is current, after a query or on switching tabs.
 * LoadDetail builds its statement from Shown plus the focused source, so the detail matches the
 * summary on screen even if the filter controls were changed afterwards.
 */
#include "TfrmCX_ClientSource.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "PeriodPresets.h"
#include "TPeriodBox.h"
#include "TReportDetailGrid.h"
#include "TdmlBaseDBExp.h"

#include <QTabWidget>

TfrmCX_ClientSource::TfrmCX_ClientSource(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_ClientSource"));
    setWindowTitle(QStringLiteral("客户来源汇总分析"));
    // Initialise runs the first query itself, after setting the period.
    RunsOnOpen = false;
    AddReportPeriod(QStringLiteral("销费日期："));
    AddShopPanel(QStringLiteral("门店："));
    AddQueryButton();

    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("ClientSource"), QStringLiteral("客户来源"), 150);
    AddColumn(QStringLiteral("rc"), QStringLiteral("消费次数"), 90);
    // Shown with thousands separators and two decimals, e.g. 1234.5 as 1,234.50.
    AddColumn(QStringLiteral("BL"), QStringLiteral("比例(%)"), 90)->setDisplayFormat(QStringLiteral(",0.00"));
    pgc->setTabText(pgc->indexOf(pagEdit), QStringLiteral("客户来源"));

    grdDetail = new TReportDetailGrid(QStringLiteral("grdDetail"), pgc);
    grdDetail->AddColumn(QStringLiteral("VehicleNumber"), QStringLiteral("车牌号"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    grdDetail->AddColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 100)
        ->setFooter({grid::FooterKind::Count, {}});
    grdDetail->AddColumn(QStringLiteral("MobilePhone"), QStringLiteral("手机号码"), 100);
    grdDetail->AddColumn(QStringLiteral("BillDate"), QStringLiteral("消费日期"), 130);
    grdDetail->AddColumn(QStringLiteral("ClientSource"), QStringLiteral("客户来源"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    grdDetail->AddColumn(QStringLiteral("TotalMoney"), QStringLiteral("应收金额"), 90, true);
    grdDetail->AddColumn(QStringLiteral("PaidMoney"), QStringLiteral("实收金额"), 90, true);
    grdDetail->AddColumn(QStringLiteral("BillStyle"), QStringLiteral("单据类型"), 90);
    grdDetail->AddColumn(QStringLiteral("DeptName"), QStringLiteral("门店"), 90);
    grdDetail->AddColumn(QStringLiteral("BillState"), QStringLiteral("状态"), 60);
    grdDetail->AddColumn(QStringLiteral("ClientID"), QStringLiteral("客户编码"), 80)->setVisible(false);
    pgc->addTab(grdDetail, QStringLiteral("消费明细"));
    AlwaysShowTabs = true;
    UpdatePageTabs();
    connect(pgc, &QTabWidget::currentChanged, this,
            [this](int index) { Guarded([this, index] { pgcChange(index); }); });
}

void TfrmCX_ClientSource::Initialise() {
    TfrmBaseReport::Initialise();
    pgc->setCurrentWidget(pagEdit);
    cbxOrderDate->SetPreset(PeriodPresets::ThisMonth);
    btnQuery2Click();
}

void TfrmCX_ClientSource::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (SettingUp || !conn)
        return;
    // The summary is always run again, so that the detail keeps to the criteria it shows; the focused
    // source stays focused.
    db::ClientDataSet& summary = *Report->qryClientData;
    // The focused source is read before OpenStatement replaces the data. A closed or empty summary
    // gives a null string, so no refocus is tried.
    const QString source = summary.active() && !summary.isEmpty()
                               ? summary.value(QStringLiteral("ClientSource")).toString()
                               : QString();
    Shown.CompID = GetCompID();
    Shown.Filter = CurrentFilter(mode);
    OpenStatement(ClientSourceStatement(conn->dialect(), Shown));
    // If the source is not in the new summary, locate finds nothing; the focused row is left to
    // the dataset.
    if (!source.isNull() && summary.active())
        summary.locate(QStringLiteral("ClientSource"), source);
    if (pgc->currentWidget() == grdDetail)
        LoadDetail();
}

void TfrmCX_ClientSource::LoadDetail() {
    // The detail is closed first, so a closed or empty summary, or a missing connection, leaves it
    // empty instead of stale.
    grdDetail->Close();
    const db::ClientDataSet& summary = *Report->qryClientData;
    if (!summary.active() || summary.isEmpty() || !GetConnection())
        return;
    grdDetail->Open(*GetConnection(), ClientSourceDetailStatement(
                                          Shown, summary.value(QStringLiteral("ClientSource")).toString()));
}

void TfrmCX_ClientSource::pgcChange(int index) {
    // The detail is loaded only on switching to its tab; while it is current, Query reloads it
    // too.
    if (pgc->widget(index) == grdDetail)
        LoadDetail();
}

#include "moc_TfrmCX_ClientSource.cpp"
