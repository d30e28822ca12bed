#pragma once

#include <QColor>
#include <QDate>
#include <QStringList>

class QComboBox;
class QWidget;
class TfrmBaseReport;
namespace dbctrls {
class DateBox;
}

namespace db {
class Connection;
}

// What the stock report windows share in their criteria: the depot list, a date box, the pick lists of the
// query-condition dialog and the look of their summary rows.
namespace StockReportCriteria {

// The depot list "cbxDepot": an empty first entry, then the company's depots (DepotID as data).
QComboBox* DepotCombo(QWidget* parent);
void FillDepots(QComboBox* combo, db::Connection& conn, int compId);

// A date box that can be empty.
dbctrls::DateBox* DateEdit(const QString& name, QWidget* parent);

// The dialog's pick lists of the stock reports: InvClass, InvStyle and Brand from the dictionary
// ("商品分类", "商品类型", "商品品牌"), DepotName and DeptName from the company's depots and shops.
// Leaves items alone for other fields.
void PickList(db::Connection& conn, int compId, const QString& fieldName, QStringList& items);

// Summary rows by PX: 1 bold, 2 bold green, 3 bold in `total`.
void StyleSummaryRows(TfrmBaseReport& report, const QColor& total);

} // namespace StockReportCriteria
