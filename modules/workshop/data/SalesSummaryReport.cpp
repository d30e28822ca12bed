/*
 * Builds the SQL and bound values of the two sales-summary statements over settled settle bills.
 * The summary statement groups service or goods lines per item in an inner query and wraps it, so
 * the dialog's condition can name the summed columns. The detail statement lists the single lines
 * behind one summary row. Both share the join from bills to lines chosen by kind, and the
 * bill-state condition, whose values come from billstate::Params().
 */
#include "SalesSummaryReport.h"

#include "StateWords.h"

namespace {

// What follows "SettleBill B JOIN": the bill lines of the kind with their item (alias S).
QString settledLines(SalesSummaryOptions::Lines kind) {
    // Both branches alias the line L and the item S, so callers can name L.iPaidMoney, S.* and the
    // grouped columns the same way for either kind.
    return kind == SalesSummaryOptions::Services
               ? QStringLiteral(R"( SettleService L ON L.CompID = B.CompID AND L.BillID = B.BillID
                   LEFT JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID)")
               : QStringLiteral(R"( SettleInv L ON L.CompID = B.CompID AND L.BillID = B.BillID
                   LEFT JOIN Inventory S ON S.CompID = L.CompID AND S.InvCode = L.InvCode)");
}

// The placeholders :Settled and :OnAccount are bound by billstate::Params(), so every statement
// using this text must insert those params.
const QString kSettled = QStringLiteral(" B.BillState IN (:Settled, :OnAccount)");

} // namespace

ReportStatement SalesSummaryStatement(const SalesSummaryOptions& o) {
    const ReportFilter& f = o.Filter;
    const bool services = o.Kind == SalesSummaryOptions::Services;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    // Binds the bill-state values that kSettled names.
    s.Params.insert(billstate::Params());
    // The grouping columns are also the selected key columns, so they match the GROUP BY below
    // column for column; goods group per unit too, so one item sold in two units gives two rows.
    const QString groups = services ? QStringLiteral("L.ServiceID, S.ServiceName, S.ServiceType")
                                    : QStringLiteral("L.InvCode, S.InvName, S.InvStd, S.InvClass, L.InvUnit");
    const QString sums =
        services ? QStringLiteral("COUNT(*) AS rc") : QStringLiteral("SUM(COALESCE(L.AMount, 0)) AS AMount");
    // The inner query does the grouping; the outer SELECT * makes rc, AMount and iPaidMoney plain
    // columns that the condition after WHERE can name.
    s.Sql = QStringLiteral(R"(SELECT *
        FROM (SELECT %1, %2, SUM(COALESCE(L.iPaidMoney, 0)) AS iPaidMoney
            FROM SettleBill B
            JOIN)")
                .arg(groups, sums) +
            settledLines(o.Kind) + QStringLiteral(" WHERE L.CompID = :CompID AND") + kSettled;
    // Only mode 0 narrows by period and by the tree's class; in mode 1 the dialog's condition does
    // the narrowing instead.
    if (f.Mode == 0) {
        s.Sql += f.Period(QStringLiteral("B.BillDate"), s.Params);
        // A class of blanks counts as no class; the trimmed text is both tested and bound.
        if (!o.ItemClass.trimmed().isEmpty()) {
            s.Sql += services ? QStringLiteral(" AND S.ServiceType = :ItemClass")
                              : QStringLiteral(" AND S.InvClass = :ItemClass");
            s.Params.insert(QStringLiteral("ItemClass"), o.ItemClass.trimmed());
        }
    }
    // Shops apply in both modes, on the bill's selling shop.
    s.Sql += f.ShopIn(QStringLiteral("B.SellDeptID"), s.Params);
    // The dialog's condition is applied to the outer query, so it works on the summed values
    // rather than on single lines.
    s.Sql += QStringLiteral(" GROUP BY ") + groups + QStringLiteral(") T WHERE 1 = 1") +
             f.DialogCondition(s.Params);
    s.Sql +=
        services ? QStringLiteral(" ORDER BY rc, ServiceID") : QStringLiteral(" ORDER BY InvCode, InvUnit");
    return s;
}

// The item key is bound as text for both kinds and compared with ServiceID or InvCode.
ReportStatement SalesSummaryDetailStatement(const SalesSummaryOptions& o, const QString& itemKey) {
    const ReportFilter& f = o.Filter;
    const bool services = o.Kind == SalesSummaryOptions::Services;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    s.Params.insert(billstate::Params());
    s.Params.insert(QStringLiteral("ItemKey"), itemKey);
    // The period is added whatever the filter's mode, while the class and the dialog's condition
    // are never added, so the lines match the mode-0 summary only when no class was chosen.
    s.Sql = QStringLiteral(
                R"(SELECT B.BillID, B.BillDate, B.SellDeptID, B.VehicleID, H.VehicleNumber, B.BillStyle,
                    B.VipCardID, K.CardNumber, K.CardName, K.CardType, C.ClientID, C.ClientNumber,
                    C.ClientName, C.MobilePhone, B.ClientSource, )") +
            (services ? QStringLiteral("L.ServiceID, S.ServiceName, S.ServiceType, ")
                      : QStringLiteral("L.InvCode, S.InvName, S.InvStd, S.InvClass, L.AMount, ")) +
            QStringLiteral(
                R"(L.iMoney, L.iPaidMoney, L.SettleType, D.DeptName, B.PersonID, P.PERSON_NAME
                FROM SettleBill B
                LEFT JOIN PERSON P ON P.CompID = B.CompID AND P.PERSON_ID = B.PersonID
                LEFT JOIN Dept D ON D.CompID = B.CompID AND D.DeptID = B.SellDeptID
                LEFT JOIN Vehicle H ON H.CompID = B.CompID AND H.VehicleID = B.VehicleID
                LEFT JOIN Client C ON C.CompID = H.CompID AND C.ClientID = H.ClientID
                LEFT JOIN VipCard K ON K.CompID = B.CompID AND K.CardID = B.VipCardID
                JOIN)") +
            settledLines(o.Kind) + QStringLiteral(" WHERE B.CompID = :CompID AND") + kSettled +
            (services ? QStringLiteral(" AND L.ServiceID = :ItemKey")
                      : QStringLiteral(" AND L.InvCode = :ItemKey")) +
            f.Period(QStringLiteral("B.BillDate"), s.Params) +
            f.ShopIn(QStringLiteral("B.SellDeptID"), s.Params) +
            QStringLiteral(" ORDER BY B.BillDate, B.BillID, L.BillItemID");
    return s;
}
