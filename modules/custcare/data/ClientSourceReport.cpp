/*
 * Builds the statements of the client-source summary and its per-source detail over settled bills.
 * Both statements go through SettledBills for the company, bill states, period and shops, so a
 * detail lists exactly the bills its summary row counted. Both also turn a blank source into one
 * space in the same way. Only the summary needs the dialect, and only to count in floating point.
 */
#include "ClientSourceReport.h"

#include "Dialect.h"
#include "StateWords.h"

namespace {

// A bill's source; a missing or blank one is one blank.
const QString kSource =
    QStringLiteral("CASE WHEN TRIM(COALESCE(B.ClientSource, '')) = '' THEN ' ' ELSE B.ClientSource END");

// The settled bills of the period and shops, alias B.
QString SettledBills(const ReportFilter& f, QVariantMap& p) {
    // Merges billstate::Params() into p before returning the clause that names :Settled and
    // :OnAccount.
    p.insert(billstate::Params());
    return QStringLiteral(" WHERE B.CompID = :CompID AND B.BillState IN (:Settled, :OnAccount)") +
           f.Period(QStringLiteral("B.BillDate"), p) + f.ShopIn(QStringLiteral("B.SellDeptID"), p);
}

} // namespace

ReportStatement ClientSourceStatement(const db::Dialect& dialect, const ClientSourceOptions& o) {
    ReportStatement s;
    QVariantMap& p = s.Params;
    p.insert(QStringLiteral("CompID"), o.CompID);
    // The clause is built once and pasted twice, into the total's subquery A and into the grouped
    // query. Both therefore filter on the same bound values, which is what makes the shares of a
    // run add up to 100.
    const QString bills = SettledBills(o.Filter, p);
    // Counting in floating point keeps the fraction of a share. For 3 of 8 bills this gives 37.5,
    // where integer division of 300 by 8 would give 37.
    const QString rc = dialect.castFloat(QStringLiteral("COUNT(1)"));
    // The share is computed inside R, so the dialog's condition can filter on rc, Sumrc and BL by
    // name without changing the total the shares were taken from. A.Sumrc is in the GROUP BY
    // because it is selected ungrouped.
    s.Sql = QStringLiteral(R"(SELECT R.ClientSource, R.rc, R.Sumrc, R.BL
            FROM (SELECT %2 AS ClientSource, COUNT(1) AS rc, COALESCE(A.Sumrc, 0) AS Sumrc,
                CASE WHEN COALESCE(A.Sumrc, 0) = 0 THEN 0 ELSE %1 * 100 / A.Sumrc END AS BL
                FROM SettleBill B
                LEFT JOIN (SELECT B.CompID, COUNT(1) AS Sumrc
                    FROM SettleBill B)")
                .arg(rc, kSource) +
            bills + QStringLiteral(" GROUP BY B.CompID) A ON A.CompID = B.CompID") + bills +
            QStringLiteral(" GROUP BY ") + kSource + QStringLiteral(", A.Sumrc) R WHERE 1 = 1") +
            o.Filter.DialogCondition(p) + QStringLiteral(" ORDER BY R.BL, R.ClientSource");
    return s;
}

ReportStatement ClientSourceDetailStatement(const ClientSourceOptions& o, const QString& source) {
    ReportStatement s;
    QVariantMap& p = s.Params;
    p.insert(QStringLiteral("CompID"), o.CompID);
    // A blank source is bound as the single space that kSource gives a bill without a source. The
    // detail of the blank row therefore finds those bills.
    p.insert(QStringLiteral("Source"), source.trimmed().isEmpty() ? QStringLiteral(" ") : source);
    s.Sql = QStringLiteral(R"(SELECT B.BillID, B.BillNumber, B.BillDate, B.VehicleID, V.VehicleNumber,
                V.ClientID, C.ClientName, C.MobilePhone, B.BillStyle, B.ClientSource, B.SellDeptID,
                D.DeptName, B.TotalMoney, B.PaidMoney, B.BillState
            FROM SettleBill B
            LEFT JOIN Vehicle V ON V.CompID = B.CompID AND V.VehicleID = B.VehicleID
            LEFT JOIN Client C ON C.CompID = V.CompID AND C.ClientID = V.ClientID
            LEFT JOIN Dept D ON D.CompID = B.CompID AND D.DeptID = B.SellDeptID)") +
            SettledBills(o.Filter, p) + QStringLiteral(" AND ") + kSource +
            QStringLiteral(" = :Source ORDER BY B.BillDate, B.BillID");
    return s;
}
