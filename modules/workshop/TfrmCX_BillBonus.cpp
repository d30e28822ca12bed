/*
 * Runs the sales commission report and shapes its condition dialog. The constructor lays out
 * period, shops, search and the grouping box over a fixed set of columns. Query gathers company,
 * filter, the monthly flag and the grouping caption into SalesCommissionOptions, then opens the
 * statement built for the connection's dialect. The two field hooks turn DeptName and ServiceType
 * into pick lists and fill them from the company's shops and dictionary.
 */
#include "TfrmCX_BillBonus.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "PublicUtils.h"
#include "SalesCommissionReport.h"

#include <QComboBox>

TfrmCX_BillBonus::TfrmCX_BillBonus(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_BillBonus"));
    setWindowTitle(QStringLiteral("销售提成分析"));
    ReadsEntryParams = true;
    KeepsCriteriaInMode1 = true;
    AddReportPeriod(QStringLiteral("日期范围："));
    AddShopPanel(QStringLiteral("门店："));
    AddReportSearch(QStringLiteral("请输入项目名称或销售员名称"));
    // The captions themselves reach the statement: Query passes the current text, so renaming a
    // caption changes what SalesCommissionStatement is given.
    AddGroupingChoice({QStringLiteral("按门店"), QStringLiteral("按项目"), QStringLiteral("按人员"),
                       QStringLiteral("按项目类别"), QStringLiteral("按人员+项目类别"),
                       QStringLiteral("按项目类别+项目"), QStringLiteral("按人员+项目类别+项目")},
                      false);
    AddQueryButton();
    // Footers pair a label with a figure: 记录数： under the date with the row count under the shop,
    // and 合计： under the item name with the money sums beside it.
    SetColumns(grdEdit, {{"PaidDate", "日期", 90, ReportColumn::Text, "记录数："},
                         {"DeptName", "门店", 110, ReportColumn::Count},
                         {"PERSON_NAME", "销售员", 80},
                         {"ServiceType", "项目类别", 100},
                         {"ServiceName", "项目名称", 160, ReportColumn::Text, "合计："},
                         {"TotalSum", "销售金额", 100, ReportColumn::Money},
                         {"TotalBonusSum", "提成金额", 100, ReportColumn::Money}});
}

void TfrmCX_BillBonus::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    SalesCommissionOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    o.Monthly = MonthlyPeriod();
    o.GroupBy = cbxTJFS->currentText();
    OpenStatement(SalesCommissionStatement(conn->dialect(), o));
}

void TfrmCX_BillBonus::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                    db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    for (const char* pick : {"DeptName", "ServiceType"})
        if (fieldName.compare(QLatin1String(pick), Qt::CaseInsensitive) == 0)
            isPickList = true;
}

void TfrmCX_BillBonus::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmBaseReport::OnQueryFieldValues(fieldName, values, items);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    const QVariantMap comp{{QStringLiteral("CompID"), GetCompID()}};
    // Names match without case. ServiceType lists both dictionary sorts plus the two card kinds;
    // UNION drops duplicates, and the whole list is sorted by its one column.
    if (fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0)
        FillStringLists(
            *conn, QStringLiteral("SELECT DeptName AS Code FROM Dept WHERE CompID = :CompID ORDER BY Code"),
            nullptr, &items, comp);
    else if (fieldName.compare(QLatin1String("ServiceType"), Qt::CaseInsensitive) == 0)
        FillStringLists(*conn, QStringLiteral(R"(SELECT DictContent AS Code
                FROM Dict
                WHERE CompID = :CompID AND SortName IN ('销售项目类别', '商品分类')
                UNION SELECT '金额卡'
                UNION SELECT '项目卡'
                ORDER BY 1)"),
                        nullptr, &items, comp);
}

#include "moc_TfrmCX_BillBonus.cpp"
