/*
 * Builds the criteria widgets shared by the stock report windows and fills them from the company's
 * Depot, Dept and Dict rows, each query limited to :CompID. DepotCombo only creates an empty list;
 * FillDepots must be called with a connection to load it.
 */
#include "StockReportCriteria.h"

#include "DataFillers.h"
#include "DateBox.h"
#include "FormStyle.h"
#include "PublicUtils.h"
#include "TfrmBaseReport.h"

#include <QComboBox>

namespace StockReportCriteria {

QComboBox* DepotCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cbxDepot"));
    combo->setMinimumWidth(120);
    return combo;
}

void FillDepots(QComboBox* combo, db::Connection& conn, int compId) {
    // Depots are ordered by DepotID, so the list follows their IDs, not their names.
    FillCombo(combo, conn,
              QStringLiteral("SELECT DepotID, DepotName FROM Depot WHERE CompID = :CompID ORDER BY DepotID"),
              true, QString(), QString(), {{QStringLiteral("CompID"), compId}});
}

dbctrls::DateBox* DateEdit(const QString& name, QWidget* parent) {
    auto* box = new dbctrls::DateBox(parent);
    box->setObjectName(name);
    return box;
}

// Field names are matched case-insensitively. The three dictionary fields map to a SortName
// through the dicts table, and the fill query runs only for the entry that matches.
void PickList(db::Connection& conn, int compId, const QString& fieldName, QStringList& items) {
    const std::pair<const char*, const char*> dicts[] = {
        {"InvClass", "商品分类"}, {"InvStyle", "商品类型"}, {"Brand", "商品品牌"}};
    for (const auto& [field, sort] : dicts)
        if (fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            FillStringLists(
                conn, QStringLiteral(R"(SELECT DictContent AS Code
                    FROM Dict
                    WHERE CompID = :CompID AND SortName = :Sort
                    ORDER BY DictContent)"),
                nullptr, &items,
                {{QStringLiteral("CompID"), compId}, {QStringLiteral("Sort"), QString::fromUtf8(sort)}});
    // Depot and shop names are ordered by their IDs.
    const QVariantMap comp{{QStringLiteral("CompID"), compId}};
    if (fieldName.compare(QLatin1String("DepotName"), Qt::CaseInsensitive) == 0)
        FillStringLists(
            conn,
            QStringLiteral("SELECT DepotName AS Code FROM Depot WHERE CompID = :CompID ORDER BY DepotID"),
            nullptr, &items, comp);
    if (fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0)
        FillStringLists(
            conn, QStringLiteral("SELECT DeptName AS Code FROM Dept WHERE CompID = :CompID ORDER BY DeptID"),
            nullptr, &items, comp);
}

// Only rows whose PX is 1, 2 or 3 are styled: bold, bold in the fixed green, and bold in the total
// colour.
void StyleSummaryRows(TfrmBaseReport& report, const QColor& total) {
    grid::DataSetModel::CellStyle bold{true, {}, {}};
    grid::DataSetModel::CellStyle green{true, PlatformColor(3329330), {}};
    grid::DataSetModel::CellStyle last{true, total, {}};
    report.StyleRowsByPX({{1, bold}, {2, green}, {3, last}});
}

} // namespace StockReportCriteria
