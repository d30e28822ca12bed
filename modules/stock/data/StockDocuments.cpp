/*
 * Builds SQL fragments over StockOrder headers (H) and their lines (L): which bills count in
 * stock, the lines of real movements, a date window, and the two SELECTs from which on-hand stock
 * before a date follows. The named parameters, such as :CompID, :InWork, :Audited and those passed
 * in, are left for the caller to bind.
 */
#include "StockDocuments.h"

namespace StockDocuments {

QString CountsInStockSum(const QString& header) {
    // A header whose State is NULL counts, since COALESCE makes it an empty string that matches
    // neither excluded state.
    return QStringLiteral("COALESCE(%1.State, '') NOT IN (:InWork, :Audited)").arg(header);
}

QString CountingLines(const QString& joins) {
    // Lines without InvCode are dropped. CountsInStockSum is applied with its default argument.
    return QStringLiteral(
               R"( FROM StockOrder H
                   JOIN StockOrderItem L ON L.CompID = H.CompID AND L.StockOrderID = H.StockOrderID)") +
           joins + QStringLiteral(" WHERE H.CompID = :CompID AND ") + CountsInStockSum() +
           QStringLiteral(" AND L.InvCode IS NOT NULL");
}

QString MovementLines() {
    // Counts and price adjustments are left out because they do not move goods in or out.
    return CountingLines() +
           QStringLiteral(" AND COALESCE(H.StockOrderType, '') NOT IN ('库存盘点', '库存调价')");
}

QString DatedBetween(const QString& fromParam, const QString& toParam, bool toIncluded) {
    // Both the header date and the line's DocDate must fall in the window. An empty toParam leaves
    // the window open at the top, and toIncluded picks <= over <.
    QString s = QStringLiteral(" AND H.StockOrderDate >= :%1 AND L.DocDate >= :%1").arg(fromParam);
    if (!toParam.isEmpty())
        s += QStringLiteral(" AND H.StockOrderDate %1 :%2 AND L.DocDate %1 :%2")
                 .arg(toIncluded ? QStringLiteral("<=") : QStringLiteral("<"), toParam);
    return s;
}

// The first part reads the current StockSum. The second negates every movement dated from
// fromParam onward, so summing both per depot and goods gives the stock before fromParam. For
// example, 10 on hand now, with 4 received and 1 issued since, gives -3, hence 7. sumExtra and
// lineExtra must add matching columns.
QStringList OnHandBeforeParts(const QString& fromParam, const QString& quantity, const QString& amount,
                              const QString& depotParam, const QString& sumExtra, const QString& lineExtra) {
    const QString sumDepot =
        depotParam.isEmpty() ? QString() : QStringLiteral(" AND S.DepotID = :") + depotParam;
    const QString lineDepot =
        depotParam.isEmpty() ? QString() : QStringLiteral(" AND H.DepotID = :") + depotParam;
    return {QStringLiteral(R"(SELECT S.CompID, S.DepotID, S.InvCode, COALESCE(S.Amount, 0) AS %1,
            COALESCE(S.NoTaxTotalSum, 0) AS %2%3
        FROM StockSum S
        WHERE S.CompID = :CompID)")
                    .arg(quantity, amount, sumExtra) +
                sumDepot,
            QStringLiteral(R"(SELECT L.CompID, H.DepotID, L.InvCode,
                    -(COALESCE(L.RKAmount, 0) - COALESCE(L.CKAmount, 0)) AS %1,
                    -(COALESCE(L.RKNoTaxTotalSum, 0) - COALESCE(L.CKNoTaxTotalSum, 0)) AS %2%3)")
                    .arg(quantity, amount, lineExtra) +
                MovementLines() + lineDepot + DatedBetween(fromParam)};
}

} // namespace StockDocuments
