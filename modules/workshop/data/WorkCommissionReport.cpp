/*
 * Builds the SQL and parameters of the work commission report. Of turns the grouping choice text
 * into five part flags. WorkCommissionStatement hands those flags to a ReportGrouping, which
 * always holds the period label and holds only the chosen columns besides it. The inner query
 * counts and sums the commission of audited lines with a non-zero bonus, filtered by period, shop
 * and search, and groups them. The outer query then applies the dialog condition to the grouped
 * columns and orders the rows.
 */
#include "WorkCommissionReport.h"

#include "Dialect.h"
#include "ReportGrouping.h"

// Each flag is set by a substring test, so one choice can set several parts: "门店+施工员" sets Shop
// and Worker. A text with none of the words groups by period only.
WorkCommissionParts WorkCommissionParts::Of(const QString& choice) {
    WorkCommissionParts p;
    p.Shop = choice.contains(QStringLiteral("门店"));
    p.Worker = choice.contains(QStringLiteral("施工员"));
    p.Item = choice.contains(QStringLiteral("施工项目"));
    p.Wage = choice.contains(QStringLiteral("薪金项目"));
    p.Class = choice.contains(QStringLiteral("施工类别"));
    return p;
}

ReportStatement WorkCommissionStatement(const db::Dialect& dialect, const WorkCommissionOptions& o) {
    const ReportFilter& f = o.Filter;
    const WorkCommissionParts parts = WorkCommissionParts::Of(o.GroupBy);
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);

    ReportGrouping g;
    // The label is computed from WorkDate but comes out under the alias CheckOutDate. The outer
    // ORDER BY sorts on that alias through PeriodLabelOrder.
    g.Always(PeriodLabel(dialect, QStringLiteral("O.WorkDate"), o.Monthly), QStringLiteral("CheckOutDate"));
    // A part's ID and its name are added under the same flag, so both are present or both are
    // missing. The work item and the worker each get this pair as well.
    g.Part(parts.Shop, QStringLiteral("O.DeptID"), QStringLiteral("DeptID"));
    g.Part(parts.Shop, QStringLiteral("D.DeptName"), QStringLiteral("DeptName"));
    g.Part(parts.Item, QStringLiteral("I.WorkServiceID"), QStringLiteral("WorkServiceID"));
    g.Part(parts.Item, QStringLiteral("W.ServiceName"), QStringLiteral("ServiceName"));
    g.Part(parts.Worker, QStringLiteral("I.PersonID"), QStringLiteral("PersonID"));
    g.Part(parts.Worker, QStringLiteral("P.PERSON_NAME"), QStringLiteral("PERSON_NAME"));
    g.Part(parts.Wage, QStringLiteral("W.WageService"), QStringLiteral("WageService"));
    g.Part(parts.Class, QStringLiteral("W.ServiceType"), QStringLiteral("ServiceType"));

    // The filters inside the parentheses act on table columns before grouping. The dialog
    // condition comes after ") T", so it can test grouped results such as iCount or BonusSum. The
    // ORDER BY wraps each part in COALESCE(…, '') so that rows with a blank part sort together.
    s.Sql =
        QStringLiteral("SELECT * FROM (SELECT ") + g.SelectList() +
        QStringLiteral(
            R"(, COUNT(*) AS iCount, SUM(COALESCE(I.Bonus, 0)) AS BonusSum
                FROM WorkOrderItem I
                JOIN WorkOrder O ON O.CompID = I.CompID AND O.OrderID = I.OrderID
                JOIN WorkService W ON W.CompID = I.CompID AND W.ServiceID = I.WorkServiceID
                LEFT JOIN Dept D ON D.CompID = O.CompID AND D.DeptID = O.DeptID
                LEFT JOIN PERSON P ON P.CompID = I.CompID AND P.PERSON_ID = I.PersonID
                WHERE O.CompID = :CompID AND COALESCE(O.IsCensor, 'N') = 'Y' AND COALESCE(I.Bonus, 0) <> 0)") +
        f.Period(QStringLiteral("O.WorkDate"), s.Params) + f.ShopIn(QStringLiteral("O.DeptID"), s.Params) +
        f.SearchIn(dialect, {QStringLiteral("W.ServiceName"), QStringLiteral("P.PERSON_NAME")}, s.Params) +
        g.GroupBy() + QStringLiteral(") T WHERE 1 = 1") + f.DialogCondition(s.Params) +
        QStringLiteral(" ORDER BY ") + PeriodLabelOrder(QStringLiteral("CheckOutDate")) +
        QStringLiteral(", COALESCE(DeptID, ''), COALESCE(PERSON_NAME, ''), COALESCE(PersonID, ''), "
                       "COALESCE(WorkServiceID, ''), COALESCE(WageService, ''), COALESCE(ServiceType, '')");
    return s;
}
