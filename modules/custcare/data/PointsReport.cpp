/*
 * Builds the points report's statements, each as SQL text with its named parameters. The card list
 * is filtered by company and shop, and then either by the report's own choices or by the dialog's
 * condition. For a single card there are two more statements: its points movements and its
 * redemption lines.
 */
#include "PointsReport.h"

#include "StateWords.h"

ReportStatement PointsCardsStatement(const db::Dialect& dialect, const PointsReportOptions& o) {
    ReportStatement s;
    QVariantMap& p = s.Params;
    p.insert(QStringLiteral("CompID"), o.CompID);
    const ReportFilter& f = o.Filter;
    QString sql = QStringLiteral(
        R"(SELECT K.CardID, K.CardNumber, K.CardName, K.CardType, K.ClientID, K.VehicleNumber, K.CardDate,
                K.TotalIntegral, K.RedeemIntegral, K.RemainIntegral, C.ClientNumber, C.ClientName,
                C.MobilePhone, K.Sector, D.DeptName
            FROM VipCard K
            LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
            LEFT JOIN Dept D ON D.CompID = K.CompID AND D.DeptID = K.Sector
            WHERE K.CompID = :CompID)");
    // Card type, period and search apply only in mode 0. Otherwise the dialog's condition,
    // appended below, takes their place.
    if (f.Mode == 0) {
        if (!o.CardType.isEmpty()) {
            p.insert(QStringLiteral("CardType"), o.CardType);
            sql += QStringLiteral(" AND K.CardType = :CardType");
        }
        sql += f.Period(QStringLiteral("K.CardDate"), p) +
               f.SearchIn(dialect,
                          {QStringLiteral("C.ClientName"), QStringLiteral("K.CardNumber"),
                           QStringLiteral("K.VehicleNumber"), QStringLiteral("C.MobilePhone")},
                          p);
    }
    // The shop filter applies in every mode.
    sql += f.ShopIn(QStringLiteral("K.Sector"), p);
    // The list is wrapped as R so the dialog's condition can name output columns as they come out
    // (ClientName rather than C.ClientName). WHERE 1 = 1 gives DialogCondition's text a clause to
    // attach to, and the order is taken on the wrapped column.
    s.Sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") R WHERE 1 = 1") +
            f.DialogCondition(p) + QStringLiteral(" ORDER BY R.CardNumber");
    return s;
}

// Lists every order of the card except redemptions. COALESCE keeps orders whose type is NULL.
// OrderID breaks ties between orders on the same date.
ReportStatement PointsMovementsStatement(int compId, qint64 cardId) {
    return {QStringLiteral(R"(SELECT O.CompID, O.OrderID, O.IntegralSum, O.OrderDate, O.OrderType,
            O.PersonID, P.PERSON_NAME
        FROM IntegralOrder O
        LEFT JOIN PERSON P ON P.CompID = O.CompID AND P.PERSON_ID = O.PersonID
        WHERE O.CompID = :CompID AND O.CardID = :CardID AND COALESCE(O.OrderType, '') <> '积分兑换'
        ORDER BY O.OrderDate, O.OrderID)"),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("CardID"), cardId}}};
}

// The LEFT JOIN to the lines keeps an order without lines as one row with NULL line columns, and
// the order's own IntegralSum then stands in for the points. Goods type 'I' takes its name and
// price from Inventory, any other type from Service; both joins match on GoodsID, and the CASE
// picks one.
ReportStatement PointsRedemptionsStatement(int compId, qint64 cardId) {
    return {QStringLiteral(
                R"(SELECT L.RedeemOrderID, O.OrderID, O.CardID, L.ClientID,
                    CASE WHEN L.RedeemOrderID IS NULL THEN O.IntegralSum ELSE L.Integral END AS Integral,
                    O.OrderDate, L.GoodsID, L.GoodsType, L.GoodsUnit, L.Amount, L.DepotID,
                    CASE WHEN L.GoodsType = 'I' THEN G.InvName ELSE S.ServiceName END AS GoodsName,
                    CASE WHEN L.GoodsType = 'I' THEN G.SellPrice ELSE S.ServicePrice END AS GoodsPrice,
                    W.DepotName
                FROM IntegralOrder O
                LEFT JOIN RedeemOrder L ON L.CompID = O.CompID AND L.OrderID = O.OrderID
                LEFT JOIN Inventory G ON G.CompID = O.CompID AND G.InvCode = L.GoodsID
                LEFT JOIN Service S ON S.CompID = O.CompID AND S.ServiceID = L.GoodsID
                LEFT JOIN Depot W ON W.CompID = O.CompID AND W.DepotID = L.DepotID
                WHERE O.CompID = :CompID AND O.CardID = :CardID AND O.OrderState = :OnAccount
                    AND O.OrderType = '积分兑换'
                ORDER BY O.OrderDate, O.OrderID, L.RedeemOrderID)"),
            {{QStringLiteral("CompID"), compId},
             {QStringLiteral("CardID"), cardId},
             {QStringLiteral("OnAccount"), billstate::kOnAccount}}};
}
