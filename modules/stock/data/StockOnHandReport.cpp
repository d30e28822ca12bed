/*
 * Builds the on-hand and goods price statements. Both list every goods item of the company from
 * Inventory and left-join StockSum, summed per goods code over all depots. Each then adds either
 * the dialog's condition or a text search, and sorts by goods code.
 */
#include "StockOnHandReport.h"

#include "Dialect.h"

ReportStatement StockOnHandStatement(const db::Dialect& dialect, const StockOnHandOptions& options) {
    const ReportFilter& f = options.Filter;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), options.CompID);
    // The LEFT JOIN keeps goods that have no StockSum rows, and COALESCE shows them with quantity
    // and value 0. The subquery is itself limited to :CompID, so it sums only the company's rows.
    s.Sql = QStringLiteral(
        R"(SELECT Inventory.InvCode, Inventory.InvName, Inventory.InvStd, Inventory.Invunit AS InvUnit,
                Inventory.InvClass, COALESCE(A.Amount, 0) AS Amount,
                COALESCE(A.NoTaxTotalSum, 0) AS NoTaxTotalSum, Inventory.Costobject, Inventory.Stockprice,
                COALESCE(Inventory.MinStorage, 0) AS MinStorage,
                COALESCE(Inventory.MaxStorage, 0) AS MaxStorage
            FROM Inventory
            LEFT JOIN (SELECT CompID, InvCode, SUM(COALESCE(Amount, 0)) AS Amount,
                SUM(COALESCE(NoTaxTotalSum, 0)) AS NoTaxTotalSum
                FROM StockSum
                WHERE CompID = :CompID
                GROUP BY CompID, InvCode) A ON A.CompID = Inventory.CompID AND A.InvCode = Inventory.InvCode
            WHERE Inventory.CompID = :CompID)");
    // In mode 1 the amount bounds and NoZero are ignored; only the dialog's condition filters.
    if (f.Mode == 1) {
        s.Sql += f.DialogCondition(s.Params);
    } else {
        s.Sql += f.SearchIn(dialect,
                            {QStringLiteral("Inventory.InvCode"), QStringLiteral("Inventory.InvName"),
                             QStringLiteral("Inventory.InvSpellCode")},
                            s.Params);
        // A bound of 0 leaves that side open, so 0 itself cannot be set as a limit. Example:
        // MinAmount 5 with MaxAmount 0 keeps the goods with at least 5 on hand.
        if (options.MinAmount != 0) {
            s.Sql += QStringLiteral(" AND COALESCE(A.Amount, 0) >= :MinAmount");
            s.Params.insert(QStringLiteral("MinAmount"), options.MinAmount);
        }
        if (options.MaxAmount != 0) {
            s.Sql += QStringLiteral(" AND COALESCE(A.Amount, 0) <= :MaxAmount");
            s.Params.insert(QStringLiteral("MaxAmount"), options.MaxAmount);
        }
        // Goods without StockSum rows count as 0 here, so they are dropped as well.
        if (options.NoZero)
            s.Sql += QStringLiteral(" AND COALESCE(A.Amount, 0) <> 0");
    }
    s.Sql += QStringLiteral(" ORDER BY Inventory.InvCode");
    return s;
}

// Only the quantity is summed here. Goods whose sum is 0 are cut by HAVING and shown as 0 through
// COALESCE. ProfitSum example: SellPrice 12, Stockprice 8 and quantity 5 give 20; a missing price
// counts as 0.
ReportStatement GoodsPriceStatement(const db::Dialect& dialect, int compId, const ReportFilter& f) {
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), compId);
    s.Sql = QStringLiteral(
        R"(SELECT Inventory.InvCode, Inventory.InvName, Inventory.InvStd, Inventory.InvClass,
                Inventory.Invstyle AS InvStyle, Inventory.InvOrigin, Inventory.Invunit AS InvUnit,
                Inventory.Costobject AS CostObject, Inventory.InvSpellCode, COALESCE(A.Amount, 0) AS Amount,
                Inventory.Stockprice AS StockPrice, Inventory.SellPrice,
                (COALESCE(Inventory.SellPrice, 0) - COALESCE(Inventory.Stockprice, 0)) * COALESCE(A.Amount, 0) AS ProfitSum,
                Inventory.SellPrice1, Inventory.SellPrice2, Inventory.SellPrice3, Inventory.MinSellPrice,
                Inventory.MinPurchasePrice, Inventory.MinPurchaseNumber, Inventory.MaxPurchasePrice,
                Inventory.MaxPurchaseNumber, Inventory.LastPurchasePrice, Inventory.LastPurchaseNumber,
                Inventory.MinSalePrice, Inventory.MinSaleNumber, Inventory.MaxSalePrice,
                Inventory.MaxSaleNumber, Inventory.LastSalePrice, Inventory.LastSaleNumber
            FROM Inventory
            LEFT JOIN (SELECT CompID, InvCode, SUM(COALESCE(Amount, 0)) AS Amount
                FROM StockSum
                WHERE CompID = :CompID
                GROUP BY CompID, InvCode
                HAVING SUM(COALESCE(Amount, 0)) <> 0) A ON A.CompID = Inventory.CompID AND A.InvCode = Inventory.InvCode
            WHERE Inventory.CompID = :CompID)");
    // Unlike the on-hand report, mode 0 searches only the name and spell code, not the goods code.
    if (f.Mode == 1)
        s.Sql += f.DialogCondition(s.Params);
    else
        s.Sql += f.SearchIn(dialect,
                            {QStringLiteral("Inventory.InvName"), QStringLiteral("Inventory.InvSpellCode")},
                            s.Params);
    s.Sql += QStringLiteral(" ORDER BY Inventory.InvCode");
    return s;
}
