/*
 * Builds the work-order ledger window. The constructor lays out the condition bar (period, work
 * class combo, search) and the grid's columns. Initialise fills the class combo from the company's
 * dictionary when a connection exists. Query hands the company, the filter for the mode and the
 * combo's current text to WorkOrderLedgerStatement, then opens the statement built for the
 * connection's dialect.
 */
#include "TfrmCX_WorkOrder.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DataFillers.h"
#include "WorkOrderLedgerReport.h"

#include <QComboBox>
#include <QLabel>

TfrmCX_WorkOrder::TfrmCX_WorkOrder(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_WorkOrder"));
    setWindowTitle(QStringLiteral("施工台帐统计"));
    AddReportPeriod(QStringLiteral("施工日期："));
    // The label and the combo go through AddCondition, so they sit in the base's condition bar
    // between the period and the search.
    AddCondition(new QLabel(QStringLiteral("施工类别："), pnlConditionBody));
    cbxServiceType = new QComboBox(pnlConditionBody);
    cbxServiceType->setObjectName(QStringLiteral("cbxServiceType"));
    cbxServiceType->setMinimumWidth(110);
    AddCondition(cbxServiceType);
    AddReportSearch(QStringLiteral("请输入车牌号、客户名称或手机号，然后回车"));
    AddQueryButton();
    // Each entry gives field, title and width, then optionally a footer kind and footer text.
    // "记录数：" sits beside the Count column and "合计：" beside the Sum and Money columns.
    SetColumns(grdEdit, {{"OrderNumber", "施工单号", 130, ReportColumn::Text, "记录数："},
                         {"IsCensor", "审核", 40, ReportColumn::Count},
                         {"OrderItemID", "序号", 60},
                         {"WorkDate", "施工日期", 130},
                         {"SellName", "销售员", 70},
                         {"ClientName", "客户", 80},
                         {"MobilePhone", "手机号码", 100},
                         {"VehicleNumber", "车牌号", 80},
                         {"VehicleStyle", "车型", 80},
                         {"DeptName", "施工门店", 100},
                         {"WorkName", "施工人", 70},
                         {"ServiceType", "施工类别", 80},
                         {"ServiceName", "施工项目", 120, ReportColumn::Text, "合计："},
                         {"WorkNumber", "施工数量", 70, ReportColumn::Sum},
                         {"Bonus", "提成金额", 80, ReportColumn::Money},
                         {"SettlementPice", "结算单价", 80},
                         {"SettlementSum", "结算金额", 90, ReportColumn::Money},
                         {"MaterialID", "材料号", 90},
                         {"InvCode", "材料编码", 80},
                         {"InvName", "材料名称", 110},
                         {"Demo", "备注", 150},
                         {"Creator", "制单人", 70},
                         {"CreateTime", "制单时间", 130},
                         {"DeptID", "部门", 60, ReportColumn::None, nullptr, true},
                         {"ClientID", "客户", 60, ReportColumn::None, nullptr, true},
                         {"Censor", "审核人", 70, ReportColumn::None, nullptr, true},
                         {"CheckOutDate", "审核时间", 130, ReportColumn::None, nullptr, true}});
}

void TfrmCX_WorkOrder::Initialise() {
    // Without a connection the combo stays empty, so Query later passes an empty WorkClass.
    if (db::Connection* conn = GetConnection())
        FillDictCombo(cbxServiceType, *conn, GetCompID(), QStringLiteral("施工项目类别"), false);
    // The combo is filled before the base's Initialise runs.
    TfrmBaseReport::Initialise();
}

void TfrmCX_WorkOrder::Query(int mode) {
    // The base's Query runs first. Without a connection nothing more happens and the grid keeps
    // what the base left.
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    WorkOrderLedgerOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    // The class is read from the combo's text at each run, so a new pick counts only from the next
    // Query.
    o.WorkClass = cbxServiceType->currentText();
    OpenStatement(WorkOrderLedgerStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_WorkOrder.cpp"
