/*
 * Builds the SQL and parameters of the purchase detail and summary reports. Both append one shared
 * FROM and WHERE fragment of counted lines after binding the company and the state words it uses,
 * then the filter's shop condition, then either the period and search or the dialog's condition.
 * The detail lists lines directly. The summary wraps a grouped inner query in an outer SELECT, so
 * the dialog's condition and the ordering can name its aliased totals.
 */
#include "PurchaseReports.h"

#include "Dialect.h"
#include "StateWords.h"

namespace {

// The counted lines: joined with their document, goods, shop, depot and supplier.
const QString kCountedLines = QStringLiteral(
    R"( FROM StockOrderItem i
        JOIN StockOrder h ON h.CompID = i.CompID AND h.StockOrderID = i.StockOrderID
        LEFT JOIN Inventory v ON v.CompID = i.CompID AND v.InvCode = i.InvCode
        LEFT JOIN Depot p ON p.CompID = h.CompID AND p.DepotID = h.DepotID
        LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.DeptID
        LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID
        WHERE i.CompID = :CompID AND h.StockOrderType IN ('采购入库', '采购退货')
            AND COALESCE(h.State, '') NOT IN (:InWork, :Audited))");

// Appends the filter's period on both date columns and then the search, over the document's
// ClientNumber, the client's name and spell code, and the goods' code, name and spell code; each
// helper adds its bindings to params.
QString periodAndSearch(const db::Dialect& dialect, const ReportFilter& f, QVariantMap& params) {
    // The period asked of the lines' copy of the date too: a period's lines by their own index.
    return f.Period(QStringLiteral("h.StockOrderDate"), params) +
           f.Period(QStringLiteral("i.DocDate"), params) +
           f.SearchIn(dialect,
                      {QStringLiteral("h.ClientNumber"), QStringLiteral("c.ClientName"),
                       QStringLiteral("i.InvCode"), QStringLiteral("v.InvName"),
                       QStringLiteral("c.SpellCode"), QStringLiteral("v.InvSpellCode")},
                      params);
}

} // namespace

ReportStatement PurchaseDetailStatement(const db::Dialect& dialect, const PurchaseReportOptions& o) {
    const ReportFilter& f = o.Filter;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    // These state words back :InWork and :Audited in kCountedLines, so they must be bound before
    // the statement runs.
    s.Params.insert(billstate::Params());
    s.Sql = QStringLiteral(
                R"(SELECT h.StockOrderDate, i.InvCode, v.InvName, v.InvStd, v.Invunit AS InvUnit, i.RKAmount,
                    i.TaxPrice, i.RKTaxTotalSum AS RKTaxTotalsum, i.NoTaxPrice, i.RKNoTaxTotalSum, i.Tax,
                    i.TaxSum, v.InvClass, v.Invstyle AS InvStyle, c.ClientNumber, c.ClientName,
                    h.IndentNumber, h.StockOrderNumber, p.DepotName, d.DeptName, h.StockOrderType, h.Memo,
                    h.StockOrderID, i.StockOrderItemID, h.DeptID, h.DepotID, h.ClientID, h.Summary)") +
            kCountedLines;
    // The code is trimmed for both the test and the bound value, so " A " restricts to goods A; a
    // blank code adds no restriction.
    if (!o.InvCode.trimmed().isEmpty()) {
        s.Sql += QStringLiteral(" AND i.InvCode = :InvCode");
        s.Params.insert(QStringLiteral("InvCode"), o.InvCode.trimmed());
    }
    // Blank or "0" means every supplier; any other text is trimmed and bound as an integer ID.
    if (!o.ClientID.trimmed().isEmpty() && o.ClientID.trimmed() != QLatin1String("0")) {
        s.Sql += QStringLiteral(" AND h.ClientID = :ClientID");
        s.Params.insert(QStringLiteral("ClientID"), o.ClientID.trimmed().toLongLong());
    }
    s.Sql += f.ShopIn(QStringLiteral("h.DeptID"), s.Params);
    // Mode 1 swaps the period and search for the dialog's condition, while the entry restrictions
    // above apply in both modes.
    s.Sql += f.Mode == 1 ? f.DialogCondition(s.Params) : periodAndSearch(dialect, f, s.Params);
    s.Sql += QStringLiteral(" ORDER BY h.StockOrderDate, h.StockOrderID, i.StockOrderItemID");
    return s;
}

// GroupBy is matched by substring, so "按商品+供应商" sets both goods and supplier, and text containing
// neither yields one row over all counted lines.
ReportStatement PurchaseSummaryStatement(const db::Dialect& dialect, const PurchaseReportOptions& o) {
    const ReportFilter& f = o.Filter;
    const bool goods = o.GroupBy.contains(QStringLiteral("商品"));
    const bool supplier = o.GroupBy.contains(QStringLiteral("供应商"));
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    s.Params.insert(billstate::Params());
    QStringList groups;
    // Each grouping selects the same columns in the same order, with constants for the part not
    // grouped by, so the outer query and the grid always see one shape. The constant ClientID goes
    // through the dialect's big-integer cast.
    QString columns =
        goods ? QStringLiteral("i.InvCode, v.Invunit AS InvUnit, v.InvName, v.InvStd, v.InvClass, "
                               "v.Invstyle AS InvStyle, ")
              : QStringLiteral("'' AS InvCode, '' AS InvUnit, '' AS InvName, '' AS InvStd, '' AS "
                               "InvClass, '' AS InvStyle, ");
    // Every selected goods column is grouped, along with the goods' spell code.
    if (goods)
        groups << QStringLiteral(
            "i.InvCode, v.Invunit, v.InvName, v.InvStd, v.InvClass, v.Invstyle, v.InvSpellCode");
    columns += supplier ? QStringLiteral("h.ClientID, c.ClientNumber, c.ClientName, ")
                        : QStringLiteral("%1 AS ClientID, '' AS ClientNumber, '' AS ClientName, ")
                              .arg(dialect.castBigInt(QStringLiteral("0")));
    if (supplier)
        groups << QStringLiteral("h.ClientID, c.ClientNumber, c.ClientName");
    const QString quantity = QStringLiteral("SUM(COALESCE(i.RKAmount, 0))");
    const QString amount = QStringLiteral("SUM(COALESCE(i.RKTaxTotalSum, 0))");
    // TaxPrice is |amount / quantity|, or 0 when the quantities sum to zero; the quantity and
    // amount expressions are each substituted twice. Example: lines of 3 for 30 and a return of -1
    // for -10 sum to 2 and 20, so TaxPrice is 10.
    s.Sql = QStringLiteral(R"(SELECT *
            FROM (SELECT %1%2 AS RKAmount, %3 AS RKTaxTotalsum,
                CASE WHEN %2 <> 0 THEN ABS(%3 / %2) ELSE 0 END AS TaxPrice)")
                .arg(columns, quantity, amount) +
            kCountedLines;
    s.Sql += f.ShopIn(QStringLiteral("h.DeptID"), s.Params);
    // A copy in mode 0 makes the period and search apply in both modes, while the real filter's
    // dialog condition is applied to the outer query below.
    ReportFilter criteria = f;
    criteria.Mode = 0;
    s.Sql += periodAndSearch(dialect, criteria, s.Params);
    // With no grouping the inner query aggregates every counted line into a single row.
    if (!groups.isEmpty())
        s.Sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    // The dialog's condition goes on the outer alias T so it can test the summed columns such as
    // RKAmount and TaxPrice.
    s.Sql += QStringLiteral(") T WHERE 1 = 1") + f.DialogCondition(s.Params);
    s.Sql += QStringLiteral(" ORDER BY InvCode, ClientNumber");
    return s;
}
