/*
 * Builds the material usage count as one grouped query over work-order lines that name a material.
 * The query is wrapped so the dialog's condition applies to the result's columns. ReportGrouping
 * builds the select and group lists together: the material columns in every mode, and the work
 * item or work class only for the matching grouping.
 */
#include "MaterialUsageReport.h"

#include "Dialect.h"
#include "ReportGrouping.h"

ReportStatement MaterialUsageStatement(const db::Dialect& dialect, const MaterialUsageOptions& o) {
    const ReportFilter& f = o.Filter;
    const bool byItem = o.GroupBy == MaterialUsageOptions::ByMaterialAndItem;
    const bool byClass = o.GroupBy == MaterialUsageOptions::ByMaterialAndClass;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);

    ReportGrouping g;
    g.Always(QStringLiteral("I.CompID"), QStringLiteral("CompID"));
    g.Always(QStringLiteral("I.MaterialID"), QStringLiteral("MaterialID"));
    g.Always(QStringLiteral("M.InvCode"), QStringLiteral("InvCode"));
    g.Always(QStringLiteral("V.InvName"), QStringLiteral("InvName"));
    g.Always(QStringLiteral("V.InvStd"), QStringLiteral("InvStd"));
    g.Always(QStringLiteral("V.InvClass"), QStringLiteral("InvClass"));
    g.Always(QStringLiteral("V.Invstyle"), QStringLiteral("InvStyle"));
    g.Always(QStringLiteral("M.UseTimes"), QStringLiteral("UseTimes"));
    // With ByMaterial neither Part adds a column, so grouping is by the material columns alone.
    g.Part(byItem, QStringLiteral("I.WorkServiceID"), QStringLiteral("WorkServiceID"));
    g.Part(byItem, QStringLiteral("W.ServiceName"), QStringLiteral("ServiceName"));
    g.Part(byClass, QStringLiteral("W.ServiceType"), QStringLiteral("ServiceType"));

    // The inner JOIN to WorkOrder keeps only lines whose order exists. The other joins are LEFT,
    // so a line with an unknown material, goods code or work item still counts.
    // COALESCE(I.MaterialID, '') <> '' drops lines whose material is NULL or empty. The search
    // runs inside, before grouping. The dialog condition runs outside, on the grouped columns,
    // after WHERE 1 = 1.
    s.Sql =
        QStringLiteral("SELECT * FROM (SELECT ") + g.SelectList() + QStringLiteral(R"(, COUNT(*) AS CountTimes
            FROM WorkOrder O
            JOIN WorkOrderItem I ON I.CompID = O.CompID AND I.OrderID = O.OrderID
            LEFT JOIN Material M ON M.CompID = I.CompID AND M.MaterialID = I.MaterialID
            LEFT JOIN Inventory V ON V.CompID = M.CompID AND V.InvCode = M.InvCode
            LEFT JOIN WorkService W ON W.CompID = I.CompID AND W.ServiceID = I.WorkServiceID
            WHERE I.CompID = :CompID AND COALESCE(I.MaterialID, '') <> '')") +
        f.SearchIn(dialect,
                   {QStringLiteral("I.MaterialID"), QStringLiteral("M.InvCode"), QStringLiteral("V.InvName")},
                   s.Params) +
        g.GroupBy() + QStringLiteral(") T WHERE 1 = 1") + f.DialogCondition(s.Params) +
        QStringLiteral(" ORDER BY MaterialID, COALESCE(WorkServiceID, ''), COALESCE(ServiceType, '')");
    return s;
}
