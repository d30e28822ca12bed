#include "StockUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"

namespace {

double number(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

void InsertStockOrder(db::Connection& conn, int compId, qint64 stockOrderId, const QString& stockOrderNumber,
                      const QDateTime& stockOrderDate, const QString& deptId, qint64 depotId,
                      const QString& stockOrderType, const QString& style, const QString& state,
                      qint64 clientId, const QString& clientNumber, const QString& indentNumber,
                      double noTaxTotalSum, double taxTotalSum, double taxSum, double totalSum,
                      const QDateTime& settleDate, double settleSum, const QString& returned,
                      const QString& businessMan, const QString& orderSource, const QString& summary,
                      const QString& memo, const QString& creator, const QDateTime& createTime,
                      qint64 dbcStockOrderId) {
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
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("StockOrderID"), stockOrderId)
        .bind(QStringLiteral("StockOrderNumber"), stockOrderNumber)
        .bind(QStringLiteral("StockOrderDate"), stockOrderDate)
        .bind(QStringLiteral("DeptID"), deptId)
        .bind(QStringLiteral("DepotID"), depotId)
        .bind(QStringLiteral("StockOrderType"), stockOrderType)
        .bind(QStringLiteral("Style"), style)
        .bind(QStringLiteral("State"), state)
        .bind(QStringLiteral("ClientID"), clientId)
        .bind(QStringLiteral("ClientNumber"), clientNumber)
        .bind(QStringLiteral("IndentNumber"), indentNumber)
        .bind(QStringLiteral("NoTaxTotalSum"), noTaxTotalSum)
        .bind(QStringLiteral("TaxTotalSum"), taxTotalSum)
        .bind(QStringLiteral("TaxSum"), taxSum)
        .bind(QStringLiteral("TotalSum"), totalSum)
        .bind(QStringLiteral("SettleDate"), settleDate)
        .bind(QStringLiteral("SettleSum"), settleSum)
        .bind(QStringLiteral("Returned"), returned)
        .bind(QStringLiteral("BusinessMan"), businessMan)
        .bind(QStringLiteral("OrderSource"), orderSource)
        .bind(QStringLiteral("Summary"), summary)
        .bind(QStringLiteral("Memo"), memo)
        .bind(QStringLiteral("Creator"), creator)
        .bind(QStringLiteral("CreateTime"), createTime)
        .bind(QStringLiteral("DBCStockOrderID"), dbcStockOrderId)
        .exec();
}

void InsertStockOrderItem(db::Connection& conn, int compId, const QString& invCode, const QString& invUnit,
                          qint64 stockOrderItemId, qint64 stockOrderId, double noTaxPrice, double taxPrice,
                          double rkAmount, double rkNoTaxTotalSum, double rkTaxTotalSum, double ckAmount,
                          double ckNoTaxTotalSum, double ckTaxTotalSum, double tax, double taxSum,
                          double costPrice, double costSum, double profitSum, double refrencePrice,
                          double agio, const QString& indentNumber, qint64 indentItemId,
                          const QString& businessMan, const QString& costObject, const QString& memo) {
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
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("InvCode"), invCode)
        .bind(QStringLiteral("InvUnit"), invUnit)
        .bind(QStringLiteral("StockOrderItemID"), stockOrderItemId)
        .bind(QStringLiteral("StockOrderID"), stockOrderId)
        .bind(QStringLiteral("NoTaxPrice"), noTaxPrice)
        .bind(QStringLiteral("TaxPrice"), taxPrice)
        .bind(QStringLiteral("RKAmount"), rkAmount)
        .bind(QStringLiteral("RKNoTaxTotalSum"), rkNoTaxTotalSum)
        .bind(QStringLiteral("RKTaxTotalSum"), rkTaxTotalSum)
        .bind(QStringLiteral("CKAmount"), ckAmount)
        .bind(QStringLiteral("CKNoTaxTotalSum"), ckNoTaxTotalSum)
        .bind(QStringLiteral("CKTaxTotalSum"), ckTaxTotalSum)
        .bind(QStringLiteral("Tax"), tax)
        .bind(QStringLiteral("TaxSum"), taxSum)
        .bind(QStringLiteral("CostPrice"), costPrice)
        .bind(QStringLiteral("CostSum"), costSum)
        .bind(QStringLiteral("ProfitSum"), profitSum)
        .bind(QStringLiteral("RefrencePrice"), refrencePrice)
        .bind(QStringLiteral("Agio"), agio)
        .bind(QStringLiteral("IndentNumber"), indentNumber)
        .bind(QStringLiteral("IndentItemID"), indentItemId)
        .bind(QStringLiteral("BusinessMan"), businessMan)
        .bind(QStringLiteral("CostObject"), costObject)
        .bind(QStringLiteral("Memo"), memo)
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
