/*
 * Builds one SQL statement for the sales-commission report. Three sources are each filtered by
 * their own date and shop columns: settle-bill service lines, settle-bill goods lines and settled
 * cards. They are unioned into a common shape (U), then named and grouped by the parts the GroupBy
 * text picks. The grouped query is wrapped so that the dialog's condition can test result columns,
 * and then ordered. Every filter piece adds its parameters to s.Params while the SQL is built, so
 * the statement and its parameters come out together.
 */
#include "SalesCommissionReport.h"

#include "CardSaleAmounts.h"
#include "Dialect.h"
#include "ReportGrouping.h"
#include "StateWords.h"

ReportStatement SalesCommissionStatement(const db::Dialect& dialect, const SalesCommissionOptions& o) {
    const ReportFilter& f = o.Filter;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    s.Params.insert(billstate::Params());

    // The parts the choice names: "按人员+项目类别+项目" names all three.
    QString choice = o.GroupBy.trimmed();
    // Dropping the leading "按" turns "按人员+项目类别" into the parts "人员" and "项目类别". "按门店" leaves only
    // "门店", which matches no part, so that choice groups by date and shop alone.
    if (choice.startsWith(QStringLiteral("按")))
        choice.remove(0, 1);
    const QStringList parts = choice.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    // contains() compares whole parts, so "项目" is not found inside "项目类别". For "按项目类别", byClass is
    // true and byItem false.
    const bool byPerson = parts.contains(QStringLiteral("人员"));
    const bool byClass = parts.contains(QStringLiteral("项目类别"));
    const bool byItem = parts.contains(QStringLiteral("项目"));

    // Appends the source's own period and shop conditions after its WHERE. The lambda captures s
    // by reference, so the filter's parameters land in s.Params.
    const auto source = [&](const QString& select, const QString& from, const QString& date,
                            const QString& shop) {
        return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from +
               f.Period(date, s.Params) + f.ShopIn(shop, s.Params);
    };
    // %1 takes the join to the item table. The text relies on "L" following the table name placed
    // in front of it. Only lines of bills in the :Settled state whose Bonus is not zero or null
    // are kept.
    const QString bills = QStringLiteral(
        R"( L
            JOIN SettleBill B ON B.CompID = L.CompID AND B.BillID = L.BillID %1
            WHERE L.CompID = :CompID AND B.BillState = :Settled AND COALESCE(L.Bonus, 0) <> 0)");
    // UNION ALL matches columns by position, and only the first SELECT names them (PaidDate,
    // DeptID, ItemID and so on). The goods and card sources must keep the same order. The card
    // source has no item ID (''), takes "办卡提成" as its name and its card type as class.
    const QStringList sources{
        source(QStringLiteral("L.CompID, B.PaidDate AS PaidDate, B.SellDeptID AS DeptID, "
                              "L.ServiceID AS ItemID, S.ServiceName AS ItemName, S.ServiceType AS ItemClass, "
                              "B.PersonID AS PersonID, L.iPaidMoney AS SaleSum, L.Bonus AS Bonus"),
               QStringLiteral("SettleService") +
                   bills.arg(
                       QStringLiteral("JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID")),
               QStringLiteral("B.PaidDate"), QStringLiteral("B.SellDeptID")),
        source(QStringLiteral(
                   "L.CompID, B.PaidDate, B.SellDeptID, L.InvCode, S.InvName, S.InvClass, B.PersonID, "
                   "L.iPaidMoney, L.Bonus"),
               QStringLiteral("SettleInv") +
                   bills.arg(
                       QStringLiteral("JOIN Inventory S ON S.CompID = L.CompID AND S.InvCode = L.InvCode")),
               QStringLiteral("B.PaidDate"), QStringLiteral("B.SellDeptID")),
        source(
            QStringLiteral("K.CompID, K.BalanceDate, K.Sector, '', '办卡提成', K.CardType, K.BusinessMan, ") +
                CardSalePaidSql(QStringLiteral("K")) + QStringLiteral(", K.Bonus"),
            QStringLiteral(R"(VipCard K
                WHERE K.CompID = :CompID AND K.CardState = :Settled AND COALESCE(K.Bonus, 0) <> 0)"),
            QStringLiteral("K.BalanceDate"), QStringLiteral("K.Sector")),
    };

    ReportGrouping g;
    // Every row is grouped by its period label (day, or month when Monthly), shop ID and shop
    // name, whatever the choice.
    g.Always(PeriodLabel(dialect, QStringLiteral("U.PaidDate"), o.Monthly), QStringLiteral("PaidDate"));
    g.Always(QStringLiteral("U.DeptID"), QStringLiteral("DeptID"));
    g.Always(QStringLiteral("D.DeptName"), QStringLiteral("DeptName"));
    // People of one name stay apart.
    g.GroupOnly(byPerson, QStringLiteral("U.PersonID"));
    g.Part(byPerson, QStringLiteral("P.PERSON_NAME"), QStringLiteral("PERSON_NAME"));
    g.Part(byClass, QStringLiteral("U.ItemClass"), QStringLiteral("ServiceType"));
    // Item ID and name are switched together, so two items that share a name stay apart.
    g.Part(byItem, QStringLiteral("U.ItemID"), QStringLiteral("ServiceID"));
    g.Part(byItem, QStringLiteral("U.ItemName"), QStringLiteral("ServiceName"));

    // The grouping runs in an inner query and the outer SELECT * exposes its aliases (TotalSum,
    // TotalBonusSum, PERSON_NAME …), so DialogCondition can test them. The COALESCEs in ORDER BY
    // sort blank, ungrouped parts the same way as empty strings.
    s.Sql = QStringLiteral("SELECT * FROM (SELECT ") + g.SelectList() +
            QStringLiteral(
                R"(, SUM(COALESCE(U.SaleSum, 0)) AS TotalSum, SUM(COALESCE(U.Bonus, 0)) AS TotalBonusSum
                FROM ()") +
            sources.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(R"() U
            LEFT JOIN Dept D ON D.CompID = U.CompID AND D.DeptID = U.DeptID
            LEFT JOIN PERSON P ON P.CompID = U.CompID AND P.PERSON_ID = U.PersonID
            WHERE 1 = 1)") +
            f.SearchIn(dialect, {QStringLiteral("U.ItemName"), QStringLiteral("P.PERSON_NAME")}, s.Params) +
            g.GroupBy() + QStringLiteral(") T WHERE 1 = 1") + f.DialogCondition(s.Params) +
            QStringLiteral(" ORDER BY ") + PeriodLabelOrder(QStringLiteral("PaidDate")) +
            QStringLiteral(
                ", COALESCE(DeptName, ''), DeptID, COALESCE(PERSON_NAME, ''), COALESCE(ServiceType, ''), "
                "COALESCE(ServiceID, ''), COALESCE(ServiceName, '')");
    return s;
}
