/*
 * Builds the query of the work-order ledger, one row per WorkOrderItem of an audited order. Each
 * row is joined to its vehicle, shop, worker, work item and material, and through the settle bill
 * to the sales person and client. The shop filter always applies. The period, work class and
 * search apply only in filter mode 0. The dialog condition is added outside the inner query, so it
 * tests the output columns. Rows are ordered by WorkDate, OrderNumber and OrderItemID.
 */
#include "WorkOrderLedgerReport.h"

#include "Dialect.h"

ReportStatement WorkOrderLedgerStatement(const db::Dialect& dialect, const WorkOrderLedgerOptions& o) {
    const ReportFilter& f = o.Filter;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    // The settle bill is the order's source only for orders made from one: a redemption's ID names a
    // row of another table.
    s.Sql = QStringLiteral(
        R"(SELECT *
            FROM (SELECT O.OrderNumber, COALESCE(O.IsCensor, 'N') AS IsCensor, I.OrderItemID, O.WorkDate,
                SP.PERSON_NAME AS SellName, C.ClientName, C.MobilePhone, H.VehicleNumber, H.VehicleStyle,
                D.DeptName, WP.PERSON_NAME AS WorkName, W.ServiceType, W.ServiceName, I.WorkNumber, I.Bonus,
                W.SettlementPice,
                COALESCE(I.WorkNumber, 0) * COALESCE(W.SettlementPice, 0) AS SettlementSum, I.MaterialID,
                M.InvCode, V.InvName, I.Demo, O.Creator, O.CreateTime, O.DeptID, O.ClientID, O.Censor,
                O.CheckOutDate
                FROM WorkOrder O
                LEFT JOIN Vehicle H ON H.CompID = O.CompID AND H.VehicleID = O.VehicleID
                LEFT JOIN SettleBill B ON B.CompID = O.CompID AND B.BillID = O.SettleBillID
                    AND COALESCE(O.OrderSource, '') <> '积分兑换'
                LEFT JOIN Dept D ON D.CompID = O.CompID AND D.DeptID = O.DeptID
                LEFT JOIN PERSON SP ON SP.CompID = O.CompID AND SP.PERSON_ID = B.PersonID
                LEFT JOIN Client C ON C.CompID = O.CompID AND C.ClientID = B.ClientID
                JOIN WorkOrderItem I ON I.CompID = O.CompID AND I.OrderID = O.OrderID
                LEFT JOIN WorkService W ON W.CompID = I.CompID AND W.ServiceID = I.WorkServiceID
                LEFT JOIN PERSON WP ON WP.CompID = I.CompID AND WP.PERSON_ID = I.PersonID
                LEFT JOIN Material M ON M.CompID = I.CompID AND M.MaterialID = I.MaterialID
                LEFT JOIN Inventory V ON V.CompID = M.CompID AND V.InvCode = M.InvCode
                WHERE O.CompID = :CompID AND COALESCE(O.IsCensor, 'N') = 'Y')");
    // This condition is appended right after the inner WHERE, so it filters on the table alias
    // O.DeptID rather than on an output column.
    s.Sql += f.ShopIn(QStringLiteral("O.DeptID"), s.Params);
    if (f.Mode == 0) {
        s.Sql += f.Period(QStringLiteral("O.WorkDate"), s.Params);
        // The class is trimmed both before the test and before binding. A class made only of
        // spaces therefore adds no condition, and " A " matches "A".
        if (!o.WorkClass.trimmed().isEmpty()) {
            s.Sql += QStringLiteral(" AND W.ServiceType = :WorkClass");
            s.Params.insert(QStringLiteral("WorkClass"), o.WorkClass.trimmed());
        }
        // These columns come from LEFT JOINs. For an order with no settle bill or no vehicle, the
        // searched values are NULL.
        s.Sql += f.SearchIn(dialect,
                            {QStringLiteral("C.ClientName"), QStringLiteral("H.VehicleNumber"),
                             QStringLiteral("C.MobilePhone")},
                            s.Params);
    }
    // The dialog condition refers to output names such as SellName or SettlementSum, not to table
    // aliases. WHERE 1 = 1 gives it a clause to join, even when it is empty.
    s.Sql += QStringLiteral(") T WHERE 1 = 1") + f.DialogCondition(s.Params) +
             QStringLiteral(" ORDER BY WorkDate, OrderNumber, OrderItemID");
    return s;
}
