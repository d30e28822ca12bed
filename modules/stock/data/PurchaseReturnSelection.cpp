/*
 * Builds the two report statements behind filling a purchase return from an earlier receipt: the
 * supplier's posted, not written-off receipts within a period, and one receipt's lines.
 */
#include "PurchaseReturnSelection.h"

#include "ReportFilter.h"
#include "StateWords.h"

ReportStatement ReturnableReceiptsStatement(int compId, const QString& clientNumber, const QDate& from,
                                            const QDate& to) {
    ReportStatement s;
    // The states in the IN list are bound by name from billstate::Params(), not written into the
    // SQL.
    s.Params = {{QStringLiteral("CompID"), compId}, {QStringLiteral("ClientNumber"), clientNumber}};
    s.Params.insert(billstate::Params());
    s.Sql = QStringLiteral(
        R"(SELECT h.StockOrderID, h.StockOrderNumber, h.StockOrderDate, h.ClientID, h.ClientNumber,
                c.ClientName, c.ClientLinker, c.MobilePhone, c.Telephone, h.DeptID, d.DeptName, h.DepotID,
                p.DepotName, h.TaxTotalSum, h.TotalSum, h.BusinessMan, h.State, h.Memo
            FROM StockOrder h
            LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID AND c.ClientType = 'S'
            LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.DeptID
            LEFT JOIN Depot p ON p.CompID = h.CompID AND p.DepotID = h.DepotID
            WHERE h.CompID = :CompID AND h.StockOrderType = '采购入库' AND h.State IN (:OnAccount, :PaidOut)
                AND COALESCE(h.IsCancel, 'N') <> 'Y' AND h.ClientNumber = :ClientNumber)");
    ReportFilter period;
    period.From = from;
    period.To = to;
    // The period's condition and its parameters are appended after the fixed WHERE clause and
    // before ORDER BY.
    s.Sql += period.Period(QStringLiteral("h.StockOrderDate"), s.Params);
    s.Sql += QStringLiteral(" ORDER BY h.ClientID, h.StockOrderDate, h.StockOrderID");
    return s;
}

ReportStatement ReceiptLinesStatement(int compId, qint64 stockOrderId) {
    ReportStatement s;
    s.Params = {{QStringLiteral("CompID"), compId}, {QStringLiteral("ID"), stockOrderId}};
    s.Sql = QStringLiteral(
        R"(SELECT 'N' AS XZ, i.StockOrderItemID, i.StockOrderID, i.InvCode, v.InvName, v.InvStd, i.InvUnit,
                i.RKAmount, i.NoTaxPrice, i.TaxPrice, i.Tax, i.RKNoTaxTotalSum, i.RKTaxTotalSum, i.TaxSum,
                i.Memo
            FROM StockOrderItem i
            LEFT JOIN Inventory v ON v.CompID = i.CompID AND v.InvCode = i.InvCode
            WHERE i.CompID = :CompID AND i.StockOrderID = :ID
            ORDER BY i.StockOrderItemID)");
    return s;
}
