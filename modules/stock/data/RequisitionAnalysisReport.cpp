/*
 * Builds the SQL of the internal-requisition analysis: a CTE A holds the requisition lines with
 * their names, service and vehicle, filtered by period, shop, search text and dialog condition.
 * Detail rows (PX 0), one grouped subtotal query (PX 1) and a grand total (PX 2) are joined by
 * UNION ALL. The grouping text chosen from RequisitionGroupings decides which of shop, depot and
 * goods the subtotals group by and how rows are ordered.
 */
#include "RequisitionAnalysisReport.h"

#include "Dialect.h"

// Each label is matched by substring in RequisitionAnalysisStatement, so the names 门店, 仓库 and 商品
// inside them choose the dimensions.
QStringList RequisitionGroupings() {
    return {QStringLiteral("按商品"),          QStringLiteral("按门店"),      QStringLiteral("按仓库"),
            QStringLiteral("按门店+仓库"),     QStringLiteral("按仓库+商品"), QStringLiteral("按门店+商品"),
            QStringLiteral("按门店+仓库+商品")};
}

ReportStatement RequisitionAnalysisStatement(const db::Dialect& d, const RequisitionAnalysisOptions& o) {
    const ReportFilter& f = o.Filter;
    QVariantMap p{{QStringLiteral("CompID"), o.CompID}};
    // The lines, with what each served.
    const QString lines =
        QStringLiteral(
            R"(SELECT L.CompID, L.StockOrderItemID, H.StockOrderID, H.StockOrderDate, H.StockOrderNumber,
                    H.DeptID, P.DeptName, H.DepotID, T.DepotName, L.InvCode, I.InvName, I.InvClass,
                    I.InvStd, I.Invstyle AS InvStyle, I.Brand, I.Factory, L.InvUnit, L.CKAmount,
                    L.NoTaxPrice, L.CKNoTaxTotalSum, H.BillID, H.BillNumber, H.BillItemID, SS.ServiceID,
                    SV.ServiceName, H.VehicleID, V.VehicleNumber, V.VehicleStyle, L.CostObject, H.IsCensor,
                    H.BusinessMan, H.Memo, H.Creator, H.CreateTime, H.Censor, H.CheckoutDate, H.Accounter,
                    H.AccountDate
                FROM StockOrderItem L
                JOIN StockOrder H ON H.CompID = L.CompID AND H.StockOrderID = L.StockOrderID
                LEFT JOIN Inventory I ON I.CompID = L.CompID AND I.InvCode = L.InvCode
                LEFT JOIN Dept P ON P.CompID = H.CompID AND P.DeptID = H.DeptID
                LEFT JOIN Depot T ON T.CompID = H.CompID AND T.DepotID = H.DepotID
                LEFT JOIN SettleService SS ON SS.CompID = H.CompID AND SS.BillItemID = H.BillItemID
                LEFT JOIN Service SV ON SV.CompID = SS.CompID AND SV.ServiceID = SS.ServiceID
                LEFT JOIN Vehicle V ON V.CompID = H.CompID AND V.VehicleID = H.VehicleID
                WHERE L.CompID = :CompID AND H.StockOrderType = '内部领料')") +
        // The period asked of the lines' copy of the date too: a period's lines by their own index.
        f.Period(QStringLiteral("H.StockOrderDate"), p) + f.Period(QStringLiteral("L.DocDate"), p) +
        f.ShopIn(QStringLiteral("H.DeptID"), p) +
        f.SearchIn(d,
                   {QStringLiteral("H.StockOrderNumber"), QStringLiteral("V.VehicleNumber"),
                    QStringLiteral("H.BillNumber"), QStringLiteral("SS.ServiceID"),
                    QStringLiteral("SV.ServiceName"), QStringLiteral("H.BusinessMan")},
                   p);
    // The dialog condition is applied to the outer select over the lines, so it can name the
    // lines' output columns.
    const QString a =
        QStringLiteral("SELECT * FROM (") + lines + QStringLiteral(") A WHERE 1 = 1") + f.DialogCondition(p);

    // "按门店+商品" sets byShop and byGoods and leaves byDepot false.
    const bool byShop = o.Grouping.contains(QStringLiteral("门店"));
    const bool byDepot = o.Grouping.contains(QStringLiteral("仓库"));
    const bool byGoods = o.Grouping.contains(QStringLiteral("商品"));
    // Typed blanks and NULLs, cast through the dialect, let the summary rows' columns line up in
    // type with the detail rows under UNION ALL.
    const QString blank = d.castText(QStringLiteral("''"));
    const QString noDate = d.castDateTime(QStringLiteral("NULL"));
    const QString noId = d.castBigInt(QStringLiteral("NULL"));
    const auto dim = [&](bool on, const QString& column, const QString& off) { return on ? column : off; };
    // The subtotal groups by CompID plus the columns of each chosen dimension, including their
    // names, because the summary selects those names ungrouped.
    QStringList group{QStringLiteral("CompID")};
    if (byShop)
        group << QStringLiteral("DeptID") << QStringLiteral("DeptName");
    if (byDepot)
        group << QStringLiteral("DepotID") << QStringLiteral("DepotName");
    if (byGoods)
        group << QStringLiteral("InvCode") << QStringLiteral("InvName") << QStringLiteral("InvUnit")
              << QStringLiteral("InvStd") << QStringLiteral("InvClass") << QStringLiteral("InvStyle")
              << QStringLiteral("Brand") << QStringLiteral("Factory");

    // The detail and summary selects use this one list of names, so the UNION ALL columns match by
    // position.
    const QString columns = QStringLiteral(
        "CompID, StockOrderItemID, StockOrderID, StockOrderDate, StockOrderNumber, DeptID, DeptName, "
        "DepotID, DepotName, InvCode, InvName, InvClass, InvStd, InvStyle, Brand, Factory, InvUnit, "
        "CKAmount, NoTaxPrice, CKNoTaxTotalSum, BillID, BillNumber, BillItemID, ServiceID, ServiceName, "
        "VehicleID, VehicleNumber, VehicleStyle, CostObject, IsCensor, BusinessMan, Memo, Creator, "
        "CreateTime, Censor, CheckoutDate, Accounter, AccountDate");
    // A summary row: the chosen dimensions, the sums, and blanks, named as the lines' columns.
    const QStringList names = columns.split(QStringLiteral(", "));
    // values must hold exactly one entry per name, in the same order, because the loop below pairs
    // them by index.
    const auto summary = [&](int px, bool shop, bool depot, bool goods, const QString& comp,
                             const QString& deptName) {
        const auto goodsCol = [&](const char* name) { return dim(goods, QLatin1String(name), blank); };
        const QStringList values{comp,
                                 noId,
                                 noId,
                                 noDate,
                                 blank,
                                 dim(shop, QStringLiteral("DeptID"), blank),
                                 deptName,
                                 dim(depot, QStringLiteral("DepotID"), QStringLiteral("0")),
                                 dim(depot, QStringLiteral("DepotName"), blank),
                                 goodsCol("InvCode"),
                                 goodsCol("InvName"),
                                 goodsCol("InvClass"),
                                 goodsCol("InvStd"),
                                 goodsCol("InvStyle"),
                                 goodsCol("Brand"),
                                 goodsCol("Factory"),
                                 goodsCol("InvUnit"),
                                 QStringLiteral("SUM(CKAmount)"),
                                 QStringLiteral("0"),
                                 QStringLiteral("SUM(CKNoTaxTotalSum)"),
                                 noId,
                                 blank,
                                 noId,
                                 blank,
                                 blank,
                                 noId,
                                 blank,
                                 blank,
                                 blank,
                                 QStringLiteral("'N'"),
                                 blank,
                                 blank,
                                 blank,
                                 noDate,
                                 blank,
                                 noDate,
                                 blank,
                                 noDate};
        QStringList named;
        for (int i = 0; i < names.size(); ++i)
            named << values.at(i) + QStringLiteral(" AS ") + names.at(i);
        // PX tells apart detail (0), subtotal (1) and total (2) rows, and it leads the ORDER BY.
        return QStringLiteral("SELECT %1 AS PX, ").arg(px) + named.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM A");
    };
    QStringList parts;
    // TotalsOnly drops the detail rows and leaves only the subtotals and the grand total.
    if (!o.TotalsOnly)
        parts << QStringLiteral("SELECT 0 AS PX, ") + columns + QStringLiteral(" FROM A");
    parts << summary(1, byShop, byDepot, byGoods, QStringLiteral("CompID"),
                     dim(byShop, QStringLiteral("DeptName"), blank)) +
                 QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    // Without GROUP BY, the aggregates give a single grand-total row over all of A, and
    // MAX(CompID) keeps that select aggregate-only.
    parts << summary(2, false, false, false, QStringLiteral("MAX(CompID)"), QStringLiteral("'总合计'"));

    // Ordering by PX first puts every detail row before every subtotal, and the grand total last.
    // COALESCE keeps rows with empty dimension values in a fixed place, and the date and number
    // order the detail rows within each dimension.
    QStringList order{QStringLiteral("PX")};
    if (byShop)
        order << QStringLiteral("COALESCE(DeptID, '')");
    if (byDepot)
        order << QStringLiteral("COALESCE(DepotID, 0)");
    if (byGoods)
        order << QStringLiteral("COALESCE(InvCode, '')");
    order << QStringLiteral("StockOrderDate") << QStringLiteral("StockOrderNumber");

    ReportStatement s;
    // The period, shop and search parameters collected in p while building the lines are the
    // statement's parameters.
    s.Sql = QStringLiteral("WITH A AS (") + a + QStringLiteral(") SELECT * FROM (") +
            parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") R ORDER BY ") +
            order.join(QStringLiteral(", "));
    s.Params = p;
    return s;
}
