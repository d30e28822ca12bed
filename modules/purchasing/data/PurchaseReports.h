#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The purchase reports over the posted purchase receipts and returns of a company (types "采购入库"
// and "采购退货", state neither "在制" nor "审核"); returns carry negative quantities and amounts,
// so the figures are net purchases. Shops: the filter's shops on the document's DeptID.
struct PurchaseReportOptions {
    int CompID = 0;
    // Mode 0: the period on StockOrderDate and the search over the supplier's code, name and spell
    // code and the goods' code, name and spell code; mode 1: the dialog's condition.
    ReportFilter Filter;
    // The detail's entry restriction (both modes): one goods code (blank: none) and one supplier
    // (blank or "0": none).
    QString InvCode;
    QString ClientID;
    // The summary's grouping, as the list "统计项目" reads: "按商品", "按供应商", "按商品+供应商".
    QString GroupBy;
};

// "商品采购明细": every counted line with its goods, supplier, quantities, prices and amounts, ordered
// by date, document and line.
ReportStatement PurchaseDetailStatement(const db::Dialect& dialect, const PurchaseReportOptions& options);
// "商品采购汇总": quantity (RKAmount) and amount with tax (RKTaxTotalsum) summed by goods, by supplier
// or both, with the average price TaxPrice = |amount / quantity| (0 without a quantity); the columns
// not grouped by are blank (ClientID 0). The search and period apply in both modes; the dialog's
// condition (mode 1) is on the summary's own columns. Ordered by goods code, then supplier code.
ReportStatement PurchaseSummaryStatement(const db::Dialect& dialect, const PurchaseReportOptions& options);
