#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// Stock documents (StockOrder, StockOrderItem) and the stock on hand (StockSum, kept by the
// database). Every statement is limited to the company.

// One header row. Updater, Censor and Accounter get creator; UpdateTime, CheckoutDate and
// AccountDate get createTime: the document is born approved and booked. Runs only inside the
// caller's posting transaction (db::Error otherwise); a database error reaches the caller.
void InsertStockOrder(db::Connection& conn, int compId, qint64 stockOrderId, const QString& stockOrderNumber,
                      const QDateTime& stockOrderDate, const QString& deptId, qint64 depotId,
                      const QString& stockOrderType, const QString& style, const QString& state,
                      qint64 clientId, const QString& clientNumber, const QString& indentNumber,
                      double noTaxTotalSum, double taxTotalSum, double taxSum, double totalSum,
                      const QDateTime& settleDate, double settleSum, const QString& returned,
                      const QString& businessMan, const QString& orderSource, const QString& summary,
                      const QString& memo, const QString& creator, const QDateTime& createTime,
                      qint64 dbcStockOrderId);
// One line row with exactly these values, inside the caller's transaction when there is one.
void InsertStockOrderItem(db::Connection& conn, int compId, const QString& invCode, const QString& invUnit,
                          qint64 stockOrderItemId, qint64 stockOrderId, double noTaxPrice, double taxPrice,
                          double rkAmount, double rkNoTaxTotalSum, double rkTaxTotalSum, double ckAmount,
                          double ckNoTaxTotalSum, double ckTaxTotalSum, double tax, double taxSum,
                          double costPrice, double costSum, double profitSum, double refrencePrice,
                          double agio, const QString& indentNumber, qint64 indentItemId,
                          const QString& businessMan, const QString& costObject, const QString& memo);

// Quantity of the goods on hand in the depot, or in all depots of the company when depotId is 0.
double GetStockAmount(db::Connection& conn, int compId, const QString& invCode, qint64 depotId);
// Unit cost of the goods in the depot; when unknown (no row or 0) the goods' purchase price
// (Inventory.StockPrice); 0 when neither is known.
double GetActualCost(db::Connection& conn, int compId, const QString& invCode, qint64 depotId);
// Company setting 20002 (SupperStockOut): issuing beyond stock is forbidden unless it is "Y".
bool IsSuperStockForbidden(db::Connection& conn, int compId);
