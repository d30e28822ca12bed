#include "StockUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "InsertRow.h"
#include "PublicUtils.h"
#include "Query.h"

void InsertStockOrder(db::Connection& conn, const StockOrderRow& row) {
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertStockOrder must run inside the posting transaction"));
    InsertRow("StockOrder", {{"CompID", row.CompID},
                             {"StockOrderID", row.StockOrderID},
                             {"StockOrderNumber", row.StockOrderNumber},
                             {"StockOrderDate", row.StockOrderDate},
                             {"DeptID", row.DeptID},
                             {"DepotID", row.DepotID},
                             {"StockOrderType", row.StockOrderType},
                             {"Style", row.Style},
                             {"State", row.State},
                             {"ClientID", row.ClientID},
                             {"ClientNumber", row.ClientNumber},
                             {"IndentNumber", row.IndentNumber},
                             {"NoTaxTotalSum", row.NoTaxTotalSum},
                             {"TaxTotalSum", row.TaxTotalSum},
                             {"TaxSum", row.TaxSum},
                             {"TotalSum", row.TotalSum},
                             {"SettleDate", row.SettleDate},
                             {"SettleSum", row.SettleSum},
                             {"Returned", row.Returned},
                             {"BusinessMan", row.BusinessMan},
                             {"OrderSource", row.OrderSource},
                             {"Summary", row.Summary},
                             {"Memo", row.Memo},
                             {"Creator", row.Creator},
                             {"CreateTime", row.CreateTime},
                             {"Updater", row.Creator},
                             {"UpdateTime", row.CreateTime},
                             {"Censor", row.Creator},
                             {"CheckoutDate", row.CreateTime},
                             {"Accounter", row.Creator},
                             {"AccountDate", row.CreateTime},
                             {"DBCStockOrderID", row.DBCStockOrderID}})
        .exec(conn);
}

void InsertStockOrderItem(db::Connection& conn, const StockOrderItemRow& row) {
    InsertRow("StockOrderItem", {{"CompID", row.CompID},
                                 {"InvCode", row.InvCode},
                                 {"InvUnit", row.InvUnit},
                                 {"StockOrderItemID", row.StockOrderItemID},
                                 {"StockOrderID", row.StockOrderID},
                                 {"NoTaxPrice", row.NoTaxPrice},
                                 {"TaxPrice", row.TaxPrice},
                                 {"RKAmount", row.RKAmount},
                                 {"RKNoTaxTotalSum", row.RKNoTaxTotalSum},
                                 {"RKTaxTotalSum", row.RKTaxTotalSum},
                                 {"CKAmount", row.CKAmount},
                                 {"CKNoTaxTotalSum", row.CKNoTaxTotalSum},
                                 {"CKTaxTotalSum", row.CKTaxTotalSum},
                                 {"Tax", row.Tax},
                                 {"TaxSum", row.TaxSum},
                                 {"CostPrice", row.CostPrice},
                                 {"CostSum", row.CostSum},
                                 {"ProfitSum", row.ProfitSum},
                                 {"RefrencePrice", row.RefrencePrice},
                                 {"Agio", row.Agio},
                                 {"IndentNumber", row.IndentNumber},
                                 {"IndentItemID", row.IndentItemID},
                                 {"BusinessMan", row.BusinessMan},
                                 {"CostObject", row.CostObject},
                                 {"Memo", row.Memo}})
        .exec(conn);
}

double GetStockAmount(db::Connection& conn, int compId, const QString& invCode, qint64 depotId) {
    QString sql =
        QStringLiteral("SELECT SUM(Amount) FROM StockSum WHERE CompID = :CompID AND InvCode = :InvCode");
    if (depotId != 0)
        sql += QStringLiteral(" AND DepotID = :DepotID");
    db::Query q(conn, sql);
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("InvCode"), invCode);
    if (depotId != 0)
        q.bind(QStringLiteral("DepotID"), depotId);
    return NumberOf(q.scalar());
}

double GetActualCost(db::Connection& conn, int compId, const QString& invCode, qint64 depotId) {
    db::Query cost(conn, QStringLiteral(R"(SELECT ActualCost
        FROM StockSum
        WHERE CompID = :CompID AND DepotID = :DepotID AND InvCode = :InvCode)"));
    cost.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("DepotID"), depotId)
        .bind(QStringLiteral("InvCode"), invCode);
    const double actual = NumberOf(cost.scalar());
    if (actual != 0)
        return actual;
    db::Query price(
        conn,
        QStringLiteral("SELECT StockPrice FROM Inventory WHERE CompID = :CompID AND InvCode = :InvCode"));
    price.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("InvCode"), invCode);
    return NumberOf(price.scalar());
}

bool IsSuperStockForbidden(db::Connection& conn, int compId) {
    db::Query q(conn, QStringLiteral("SELECT SupperStockOut FROM SystemParam WHERE CompID = :CompID"));
    q.bind(QStringLiteral("CompID"), compId);
    return q.scalar().toString() != QLatin1String("Y");
}
