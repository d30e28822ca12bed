#include "StockUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"

namespace {

double number(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

void InsertStockOrder(db::Connection& conn, const StockOrderRow& row) {
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertStockOrder must run inside the posting transaction"));
    db::Query q(conn,
                QStringLiteral(
                    "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID, "
                    "DepotID, StockOrderType, Style, State, ClientID, ClientNumber, IndentNumber, "
                    "NoTaxTotalSum, TaxTotalSum, TaxSum, TotalSum, SettleDate, SettleSum, Returned, "
                    "BusinessMan, OrderSource, Summary, Memo, Creator, CreateTime, Updater, UpdateTime, "
                    "Censor, CheckoutDate, Accounter, AccountDate, DBCStockOrderID) VALUES (:CompID, "
                    ":StockOrderID, :StockOrderNumber, :StockOrderDate, :DeptID, :DepotID, :StockOrderType, "
                    ":Style, :State, :ClientID, :ClientNumber, :IndentNumber, :NoTaxTotalSum, :TaxTotalSum, "
                    ":TaxSum, :TotalSum, :SettleDate, :SettleSum, :Returned, :BusinessMan, :OrderSource, "
                    ":Summary, :Memo, :Creator, :CreateTime, :Creator, :CreateTime, :Creator, :CreateTime, "
                    ":Creator, :CreateTime, :DBCStockOrderID)"));
    q.bind(QStringLiteral("CompID"), row.CompID)
        .bind(QStringLiteral("StockOrderID"), row.StockOrderID)
        .bind(QStringLiteral("StockOrderNumber"), row.StockOrderNumber)
        .bind(QStringLiteral("StockOrderDate"), row.StockOrderDate)
        .bind(QStringLiteral("DeptID"), row.DeptID)
        .bind(QStringLiteral("DepotID"), row.DepotID)
        .bind(QStringLiteral("StockOrderType"), row.StockOrderType)
        .bind(QStringLiteral("Style"), row.Style)
        .bind(QStringLiteral("State"), row.State)
        .bind(QStringLiteral("ClientID"), row.ClientID)
        .bind(QStringLiteral("ClientNumber"), row.ClientNumber)
        .bind(QStringLiteral("IndentNumber"), row.IndentNumber)
        .bind(QStringLiteral("NoTaxTotalSum"), row.NoTaxTotalSum)
        .bind(QStringLiteral("TaxTotalSum"), row.TaxTotalSum)
        .bind(QStringLiteral("TaxSum"), row.TaxSum)
        .bind(QStringLiteral("TotalSum"), row.TotalSum)
        .bind(QStringLiteral("SettleDate"), row.SettleDate)
        .bind(QStringLiteral("SettleSum"), row.SettleSum)
        .bind(QStringLiteral("Returned"), row.Returned)
        .bind(QStringLiteral("BusinessMan"), row.BusinessMan)
        .bind(QStringLiteral("OrderSource"), row.OrderSource)
        .bind(QStringLiteral("Summary"), row.Summary)
        .bind(QStringLiteral("Memo"), row.Memo)
        .bind(QStringLiteral("Creator"), row.Creator)
        .bind(QStringLiteral("CreateTime"), row.CreateTime)
        .bind(QStringLiteral("DBCStockOrderID"), row.DBCStockOrderID)
        .exec();
}

void InsertStockOrderItem(db::Connection& conn, const StockOrderItemRow& row) {
    db::Query q(conn,
                QStringLiteral(
                    "INSERT INTO StockOrderItem (CompID, InvCode, InvUnit, StockOrderItemID, StockOrderID, "
                    "NoTaxPrice, TaxPrice, RKAmount, RKNoTaxTotalSum, RKTaxTotalSum, CKAmount, "
                    "CKNoTaxTotalSum, CKTaxTotalSum, Tax, TaxSum, CostPrice, CostSum, ProfitSum, "
                    "RefrencePrice, Agio, IndentNumber, IndentItemID, BusinessMan, CostObject, Memo) VALUES "
                    "(:CompID, :InvCode, :InvUnit, :StockOrderItemID, :StockOrderID, :NoTaxPrice, :TaxPrice, "
                    ":RKAmount, :RKNoTaxTotalSum, :RKTaxTotalSum, :CKAmount, :CKNoTaxTotalSum, "
                    ":CKTaxTotalSum, :Tax, :TaxSum, :CostPrice, :CostSum, :ProfitSum, :RefrencePrice, :Agio, "
                    ":IndentNumber, :IndentItemID, :BusinessMan, :CostObject, :Memo)"));
    q.bind(QStringLiteral("CompID"), row.CompID)
        .bind(QStringLiteral("InvCode"), row.InvCode)
        .bind(QStringLiteral("InvUnit"), row.InvUnit)
        .bind(QStringLiteral("StockOrderItemID"), row.StockOrderItemID)
        .bind(QStringLiteral("StockOrderID"), row.StockOrderID)
        .bind(QStringLiteral("NoTaxPrice"), row.NoTaxPrice)
        .bind(QStringLiteral("TaxPrice"), row.TaxPrice)
        .bind(QStringLiteral("RKAmount"), row.RKAmount)
        .bind(QStringLiteral("RKNoTaxTotalSum"), row.RKNoTaxTotalSum)
        .bind(QStringLiteral("RKTaxTotalSum"), row.RKTaxTotalSum)
        .bind(QStringLiteral("CKAmount"), row.CKAmount)
        .bind(QStringLiteral("CKNoTaxTotalSum"), row.CKNoTaxTotalSum)
        .bind(QStringLiteral("CKTaxTotalSum"), row.CKTaxTotalSum)
        .bind(QStringLiteral("Tax"), row.Tax)
        .bind(QStringLiteral("TaxSum"), row.TaxSum)
        .bind(QStringLiteral("CostPrice"), row.CostPrice)
        .bind(QStringLiteral("CostSum"), row.CostSum)
        .bind(QStringLiteral("ProfitSum"), row.ProfitSum)
        .bind(QStringLiteral("RefrencePrice"), row.RefrencePrice)
        .bind(QStringLiteral("Agio"), row.Agio)
        .bind(QStringLiteral("IndentNumber"), row.IndentNumber)
        .bind(QStringLiteral("IndentItemID"), row.IndentItemID)
        .bind(QStringLiteral("BusinessMan"), row.BusinessMan)
        .bind(QStringLiteral("CostObject"), row.CostObject)
        .bind(QStringLiteral("Memo"), row.Memo)
        .exec();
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
    return number(q.scalar());
}

double GetActualCost(db::Connection& conn, int compId, const QString& invCode, qint64 depotId) {
    db::Query cost(conn, QStringLiteral("SELECT ActualCost FROM StockSum WHERE CompID = :CompID "
                                        "AND DepotID = :DepotID AND InvCode = :InvCode"));
    cost.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("DepotID"), depotId)
        .bind(QStringLiteral("InvCode"), invCode);
    const double actual = number(cost.scalar());
    if (actual != 0)
        return actual;
    db::Query price(
        conn,
        QStringLiteral("SELECT StockPrice FROM Inventory WHERE CompID = :CompID AND InvCode = :InvCode"));
    price.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("InvCode"), invCode);
    return number(price.scalar());
}

bool IsSuperStockForbidden(db::Connection& conn, int compId) {
    db::Query q(conn, QStringLiteral("SELECT SupperStockOut FROM SystemParam WHERE CompID = :CompID"));
    q.bind(QStringLiteral("CompID"), compId);
    return q.scalar().toString() != QLatin1String("Y");
}
