/*
 * Counts how often numbered materials were used, grouped three ways. The constructor builds a
 * closed set of columns and shows the ones the starting grouping needs. Query first syncs those
 * columns with the grouping box, then opens the statement built from company, filter and grouping.
 * The table kPickLists drives both condition-dialog hooks, so a field listed there becomes a pick
 * list filled from its own dictionary sort.
 */
#include "TfrmCX_MaterialCS.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "MaterialUsageReport.h"
#include "PublicUtils.h"

#include <QComboBox>

namespace {

// The dictionary sort behind each pick-list column of the condition dialog.
const std::pair<const char*, const char*> kPickLists[] = {
    {"InvClass", "商品分类"}, {"InvStyle", "商品类型"}, {"ServiceType", "施工项目类别"}};

} // namespace

TfrmCX_MaterialCS::TfrmCX_MaterialCS(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_MaterialCS"));
    setWindowTitle(QStringLiteral("材料使用次数统计"));
    RunsOnOpen = false;
    KeepsCriteriaInMode1 = true;
    AddReportSearch(QStringLiteral("请输入材料号、商品编码、商品名称，确认回车"));
    AddGroupingChoice(
        {QStringLiteral("按材料"), QStringLiteral("按材料+项目"), QStringLiteral("按材料+项目类别")}, false);
    AddQueryButton();
    SetColumns(grdEdit, {{"MaterialID", "材料号", 110, ReportColumn::Text, "记录数："},
                         {"InvCode", "商品编码", 90, ReportColumn::Count},
                         {"InvName", "商品名称", 150},
                         {"InvStd", "规格型号", 100},
                         {"InvClass", "商品分类", 100},
                         {"InvStyle", "商品类型", 90, ReportColumn::None, nullptr, true},
                         {"UseTimes", "可用次数", 80},
                         {"WorkServiceID", "项目编码", 80},
                         {"ServiceName", "项目名称", 140},
                         {"ServiceType", "项目类别", 100},
                         {"CountTimes", "已用次数", 80, ReportColumn::Sum}});
    // Called here so the columns match the grouping box's initial choice before any run.
    ShowGroupedColumns();
}

void TfrmCX_MaterialCS::ShowGroupedColumns() {
    // Comparing the raw index with Grouping values relies on the box's item order matching that
    // enum, as the cast in Query does too. With that order, 按材料 hides all three columns.
    const int choice = cbxTJFS->currentIndex();
    grid::DBGridColumns* columns = grdEdit->columns();
    columns->find(QStringLiteral("WorkServiceID"))
        ->setVisible(choice == MaterialUsageOptions::ByMaterialAndItem);
    columns->find(QStringLiteral("ServiceName"))
        ->setVisible(choice == MaterialUsageOptions::ByMaterialAndItem);
    columns->find(QStringLiteral("ServiceType"))
        ->setVisible(choice == MaterialUsageOptions::ByMaterialAndClass);
}

void TfrmCX_MaterialCS::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    ShowGroupedColumns();
    MaterialUsageOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    // qBound keeps the cast in range: an index of -1 from an empty selection becomes 0, and
    // anything past 2 becomes 2.
    o.GroupBy = MaterialUsageOptions::Grouping(qBound(0, cbxTJFS->currentIndex(), 2));
    OpenStatement(MaterialUsageStatement(conn->dialect(), o));
}

void TfrmCX_MaterialCS::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                     db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // Only the field half of each pair matters here, compared without case.
    for (const auto& [field, sort] : kPickLists)
        if (fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            isPickList = true;
}

void TfrmCX_MaterialCS::OnQueryFieldValues(const QString& fieldName, QStringList& values,
                                           QStringList& items) {
    TfrmBaseReport::OnQueryFieldValues(fieldName, values, items);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    // The sort is bound as :SortName, so each field reads only its own dictionary entries, in text
    // order.
    for (const auto& [field, sort] : kPickLists)
        if (fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            FillStringLists(*conn, QStringLiteral(R"(SELECT DictContent AS Code
                    FROM Dict
                    WHERE CompID = :CompID AND SortName = :SortName
                    ORDER BY DictContent)"),
                            nullptr, &items,
                            {{QStringLiteral("CompID"), GetCompID()},
                             {QStringLiteral("SortName"), QString::fromUtf8(sort)}});
}

#include "moc_TfrmCX_MaterialCS.cpp"
