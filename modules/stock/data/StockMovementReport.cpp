/*
 * Builds the SQL for one goods item's movement list and turns a clicked cell of its result into
 * the function and parameters that open the source document. StockMovementStatement takes its
 * lines from StockDocuments::CountingLines and adds joins for the transfer-out document,
 * department, depot, settle bill, redemption order and goods. StockMovementLinkOf reads the
 * resulting rows by column name, in any case, through valueOf.
 */
#include "StockMovementReport.h"

#include "Dialect.h"
#include "StateWords.h"
#include "StockDocuments.h"

ReportStatement StockMovementStatement(const db::Dialect& d, const StockMovementOptions& o) {
    Q_UNUSED(d);
    // The goods code is bound with its surrounding spaces trimmed.
    QVariantMap p{{QStringLiteral("CompID"), o.CompID}, {QStringLiteral("InvCode"), o.InvCode.trimmed()}};
    p.insert(billstate::Params());
    ReportStatement s;
    // For a purchase return, the IndentNumber column carries OStockOrderNumber, the receipt it
    // returns. BillDate is filled only for settle types and 积分兑换, because their joins are limited
    // to those types; it is null on every other row. The transfer-out join skips documents whose
    // state equals :InWork.
    s.Sql = QStringLiteral(
                R"(SELECT H.StockOrderNumber, H.StockOrderDate,
                    CASE WHEN H.StockOrderType = '采购退货' THEN H.OStockOrderNumber
                        ELSE H.IndentNumber END AS IndentNumber,
                    L.InvCode, I.InvName, I.InvStd, T.DepotName, L.InvUnit, L.NoTaxPrice, L.TaxPrice,
                    L.RKAmount, L.RKNoTaxTotalSum AS RKNOTaxTotalSum, L.RKTaxTotalSum, L.CKAmount,
                    L.CKNoTaxTotalSum AS CKNOTaxTotalSum, L.CKTaxTotalSum, P.DeptName, H.StockOrderType,
                    H.DeptID, H.DepotID, X.StockOrderNumber AS DBCOrderNumber,
                    X.StockOrderDate AS DBCOrdeDate,
                    CASE WHEN H.StockOrderType IN ('消费结算', '装饰结算') THEN B.BillDate
                        WHEN H.StockOrderType = '积分兑换' THEN G.OrderDate END AS BillDate)") +
            StockDocuments::CountingLines(QStringLiteral(
                R"( LEFT JOIN StockOrder X ON X.CompID = H.CompID AND X.StockOrderID = H.DBCStockOrderID
                    AND X.StockOrderType = '调拨出库' AND COALESCE(X.State, '') <> :InWork
                LEFT JOIN Dept P ON P.CompID = H.CompID AND P.DeptID = H.DeptID
                LEFT JOIN Depot T ON T.CompID = H.CompID AND T.DepotID = H.DepotID
                LEFT JOIN SettleBill B ON B.CompID = H.CompID AND B.BillNumber = H.IndentNumber
                    AND H.StockOrderType IN ('消费结算', '装饰结算')
                LEFT JOIN IntegralOrder G ON G.CompID = H.CompID AND G.IntegralBH = H.IndentNumber
                    AND H.StockOrderType = '积分兑换'
                LEFT JOIN Inventory I ON I.CompID = L.CompID AND I.InvCode = L.InvCode)")) +
            QStringLiteral(" AND L.InvCode = :InvCode");
    if (o.DepotID != 0) {
        s.Sql += QStringLiteral(" AND H.DepotID = :DepotID");
        p.insert(QStringLiteral("DepotID"), o.DepotID);
    }
    // Kind tests the quantity columns: "入库" leaves out lines whose RKAmount is zero or null, and
    // "出库" leaves out lines whose CKAmount is zero or null.
    if (o.Kind == QStringLiteral("入库"))
        s.Sql += QStringLiteral(" AND COALESCE(L.RKAmount, 0) <> 0");
    else if (o.Kind == QStringLiteral("出库"))
        s.Sql += QStringLiteral(" AND COALESCE(L.CKAmount, 0) <> 0");
    s.Sql += o.Filter.Period(QStringLiteral("H.StockOrderDate"), p);
    // Ordering by header and line IDs after the date keeps the lines of one day in a fixed order.
    s.Sql += QStringLiteral(" ORDER BY H.StockOrderDate, H.StockOrderID, L.StockOrderItemID");
    s.Params = p;
    return s;
}

namespace {

// A linear, case-insensitive lookup, since row names may come back in any case. A missing name
// yields an invalid QVariant, which converts to an empty string.
QVariant valueOf(const QVariantMap& row, const QString& name) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

} // namespace

namespace {

StockMovementLink linkOf(const QVariantMap& row, const QString& column) {
    const QString type = valueOf(row, QStringLiteral("StockOrderType")).toString();
    const QString number = valueOf(row, QStringLiteral("StockOrderNumber")).toString().trimmed();
    const QString indent = valueOf(row, QStringLiteral("IndentNumber")).toString().trimmed();
    const QVariant date = valueOf(row, QStringLiteral("StockOrderDate"));
    const QVariant billDate = valueOf(row, QStringLiteral("BillDate"));
    const bool settle = type == QStringLiteral("消费结算") || type == QStringLiteral("装饰结算");
    const bool redemption = type == QStringLiteral("积分兑换");
    const QString numberKey = QStringLiteral("StockOrderNumber"), dateKey = QStringLiteral("StockOrderDate");
    // For the document number, the type picks the function: each listed type opens its own
    // document by number and date.
    if (column.compare(QLatin1String("StockOrderNumber"), Qt::CaseInsensitive) == 0) {
        if (number.isEmpty())
            return {};
        static const QList<std::pair<const char*, int>> own{
            {"采购入库", 50003}, {"采购退货", 50004}, {"期初库存", 70001}, {"其它入库", 70002},
            {"其它出库", 70003}, {"调拨出库", 70004}, {"内部领料", 70013}, {"销售出库", 60002}};
        for (const auto& [kind, id] : own)
            if (type == QString::fromUtf8(kind))
                return {id, numberKey, number, dateKey, date};
        // A transfer-in opens the transfer-out document it came from, under the same function ID
        // as 调拨出库, with that document's number and date. When the join found no such document, the
        // number is empty and StockMovementLinkOf drops the link.
        if (type == QStringLiteral("调拨入库"))
            return {70004, numberKey, valueOf(row, QStringLiteral("DBCOrderNumber")).toString().trimmed(),
                    dateKey, valueOf(row, QStringLiteral("DBCOrdeDate"))};
    } else if (column.compare(QLatin1String("IndentNumber"), Qt::CaseInsensitive) == 0) {
        if (indent.isEmpty())
            return {};
        if (type == QStringLiteral("采购入库"))
            return {50003, QStringLiteral("IndentNumber"), indent, dateKey, date};
        if (type == QStringLiteral("采购退货"))
            return {50004, QStringLiteral("OStockOrderNumber"), indent, dateKey, date};
    } else {
        // Any other column opens nothing.
        return {};
    }
    // Both columns reach here when no case above matched. Settle bills and redemptions open the
    // bill named by IndentNumber, dated by the row's BillDate, which for 积分兑换 holds the order's
    // date.
    if (settle)
        return {40002, QStringLiteral("BillNumber"), indent, QStringLiteral("BillDate"), billDate};
    if (redemption)
        return {20008, QStringLiteral("IntegralBH"), indent, QStringLiteral("OrderDate"), billDate};
    return {};
}

} // namespace

// Any link with an empty number becomes the empty link, so a nonzero FunctionID never comes back
// without a number to open.
StockMovementLink StockMovementLinkOf(const QVariantMap& row, const QString& column) {
    StockMovementLink link = linkOf(row, column);
    if (link.Number.isEmpty())
        return {};
    return link;
}
