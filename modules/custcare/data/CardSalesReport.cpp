/*
 * Builds one statement listing card sales and top-ups together. Each part is a SELECT over settled
 * cards, and the parts are joined with UNION ALL. An outer SELECT adds the dialog's conditions and
 * sorts by date and card number. Both parts share one parameter map.
 */
#include "CardSalesReport.h"

#include "CardSaleAmounts.h"
#include "StateWords.h"

ReportStatement CardSalesStatement(const db::Dialect& dialect, const CardSalesOptions& o) {
    ReportStatement s;
    QVariantMap& p = s.Params;
    p.insert(QStringLiteral("CompID"), o.CompID);
    p.insert(billstate::Params());
    const ReportFilter& f = o.Filter;
    // The card type and the search, shared by both parts.
    QString common;
    // The card type and the search apply only in mode 0. In any other mode they are skipped, and
    // so is the period, leaving the company, state, shop and dialog conditions.
    if (f.Mode == 0) {
        if (!o.CardType.isEmpty()) {
            p.insert(QStringLiteral("CardType"), o.CardType);
            common += QStringLiteral(" AND K.CardType = :CardType");
        }
        common += f.SearchIn(dialect,
                             {QStringLiteral("C.ClientName"), QStringLiteral("K.CardNumber"),
                              QStringLiteral("K.VehicleNumber"), QStringLiteral("C.MobilePhone")},
                             p);
    }
    const QString columns = QStringLiteral(
        R"(SELECT K.CardID, K.CardNumber, K.CardName, K.CardType, K.VehicleNumber, K.ClientID,
                C.ClientNumber, C.ClientName, C.MobilePhone, )");
    const QString from = QStringLiteral(
        " FROM VipCard K LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID");
    QStringList parts;
    // Built unless only top-ups are listed: one row per settled card, dated by the card's date,
    // with amounts from the sale SQL helpers and tagged '售卡'. Its shop filter is the card's
    // Sector.
    if (o.Listed != CardSalesOptions::TopUps)
        parts << columns + QStringLiteral("K.CardDate AS CardDate, ") +
                     CardSaleTotalSql(QStringLiteral("K")) + QStringLiteral(" AS TotalSum, ") +
                     CardSalePaidSql(QStringLiteral("K")) + QStringLiteral(" AS CardSum, '售卡' AS Type") +
                     from + QStringLiteral(" WHERE K.CompID = :CompID AND K.CardState = :Settled") + common +
                     f.ShopIn(QStringLiteral("K.Sector"), p) +
                     (f.Mode == 0 ? f.Period(QStringLiteral("K.CardDate"), p) : QString());
    // Built unless only sales are listed: one row per FillCard of the card, so a card with three
    // top-ups yields three rows. The shop is the top-up's DeptID.
    if (o.Listed != CardSalesOptions::Sales)
        parts << columns +
                     QStringLiteral("F.FillDate AS CardDate, F.FillSum AS TotalSum, F.PaySum AS CardSum, "
                                    "'充值' AS Type") +
                     from +
                     QStringLiteral(
                         R"( JOIN FillCard F ON F.CompID = K.CompID AND F.CardID = K.CardID
                             WHERE K.CompID = :CompID AND K.CardState = :Settled)") +
                     common + f.ShopIn(QStringLiteral("F.DeptID"), p) +
                     (f.Mode == 0 ? f.Period(QStringLiteral("F.FillDate"), p) : QString());
    // Both parts give their columns the same aliases, so the outer query can filter and sort on
    // R's names. WHERE 1 = 1 lets the appended conditions each begin with AND.
    s.Sql = QStringLiteral(
                R"(SELECT R.CardID, R.CardNumber, R.CardName, R.CardType, R.VehicleNumber, R.ClientID,
                        R.ClientNumber, R.ClientName, R.MobilePhone, R.CardDate, R.TotalSum, R.CardSum,
                        R.Type
                    FROM ()") +
            parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") R WHERE 1 = 1") +
            f.DialogCondition(p) + QStringLiteral(" ORDER BY R.CardDate, R.CardNumber");
    return s;
}
