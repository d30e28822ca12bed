/*
 * Builds the work-commission analysis window: period, shops, search and a grouping choice, over a
 * grid of totals. Query fills WorkCommissionOptions with the company, the mode's filter, the
 * monthly flag and the grouping text. WorkCommissionParts::Of turns that text into the parts that
 * are grouped. Only the matching grid columns are shown, and then the statement is opened.
 */
#include "TfrmCX_WorkOrderBonus.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "WorkCommissionReport.h"

#include <QComboBox>

TfrmCX_WorkOrderBonus::TfrmCX_WorkOrderBonus(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_WorkOrderBonus"));
    setWindowTitle(QStringLiteral("施工提成分析"));
    ReadsEntryParams = true;
    KeepsCriteriaInMode1 = true;
    AddReportPeriod(QStringLiteral("施工日期："));
    AddShopPanel(QStringLiteral("门店："));
    AddReportSearch(QStringLiteral("请输入项目名称或施工员名称"));
    // These eleven texts are what WorkCommissionParts::Of receives back in Query, so renaming a
    // choice here changes what Of is given.
    AddGroupingChoice({QStringLiteral("按门店"), QStringLiteral("按施工员"), QStringLiteral("按施工项目"),
                       QStringLiteral("按薪金项目"), QStringLiteral("按施工类别"),
                       QStringLiteral("按门店+施工员"), QStringLiteral("按门店+施工项目"),
                       QStringLiteral("按门店+薪金项目"), QStringLiteral("按门店+施工类别"),
                       QStringLiteral("按施工员+薪金项目"), QStringLiteral("按施工员+施工类别")},
                      true);
    AddQueryButton();
    SetColumns(grdEdit, {{"CheckOutDate", "日期", 90, ReportColumn::Text, "合计："},
                         {"DeptName", "门店", 110},
                         {"PERSON_NAME", "施工员", 80},
                         {"ServiceName", "项目名称", 150},
                         {"ServiceType", "施工类别", 100},
                         {"WageService", "薪金项目", 100},
                         {"iCount", "施工次数", 80, ReportColumn::Sum},
                         {"BonusSum", "提成金额", 100, ReportColumn::Money}});
}

void TfrmCX_WorkOrderBonus::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    WorkCommissionOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    o.Monthly = MonthlyPeriod();
    o.GroupBy = cbxTJFS->currentText();
    // The grouping text is read at each run, so the columns always match the rows the statement
    // returns.
    const WorkCommissionParts parts = WorkCommissionParts::Of(o.GroupBy);
    grid::DBGridColumns* columns = grdEdit->columns();
    // Every name looked up here is added in the constructor's SetColumns. CheckOutDate, iCount and
    // BonusSum are never hidden by Query.
    columns->find(QStringLiteral("DeptName"))->setVisible(parts.Shop);
    columns->find(QStringLiteral("PERSON_NAME"))->setVisible(parts.Worker);
    columns->find(QStringLiteral("ServiceName"))->setVisible(parts.Item);
    columns->find(QStringLiteral("WageService"))->setVisible(parts.Wage);
    columns->find(QStringLiteral("ServiceType"))->setVisible(parts.Class);
    OpenStatement(WorkCommissionStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_WorkOrderBonus.cpp"
