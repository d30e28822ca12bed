#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace db {
class Connection;
class Query;
} // namespace db

// Stock documents (StockOrder, StockOrderItem) and the stock on hand (StockSum, kept by the
// database). Every statement is limited to the company.

// One header row (StockOrder). Updater, Censor and Accounter get Creator; UpdateTime, CheckoutDate
// and AccountDate get CreateTime: the document is born approved and booked.
struct StockOrderRow {
    int CompID = 0;
    qint64 StockOrderID = 0;
    QString StockOrderNumber{};
    QDateTime StockOrderDate{};
    QString DeptID{};
    qint64 DepotID = 0;
    QString StockOrderType{};
    QString Style{};
    QString State{};
    qint64 ClientID = 0;
    QString ClientNumber{};
    QString IndentNumber{};
    double NoTaxTotalSum = 0;
    double TaxTotalSum = 0;
    double TaxSum = 0;
    double TotalSum = 0;
    QDateTime SettleDate{};
    double SettleSum = 0;
    QString Returned{};
    QString BusinessMan{};
    QString OrderSource{};
    QString Summary{};
    QString Memo{};
    QString Creator{};
    QDateTime CreateTime{};
    qint64 DBCStockOrderID = 0;
};

// One line row (StockOrderItem); RK* are the quantities and sums taken in, CK* those issued.
struct StockOrderItemRow {
    int CompID = 0;
    QString InvCode{};
    QString InvUnit{};
    qint64 StockOrderItemID = 0;
    qint64 StockOrderID = 0;
    double NoTaxPrice = 0;
    double TaxPrice = 0;
    double RKAmount = 0;
    double RKNoTaxTotalSum = 0;
    double RKTaxTotalSum = 0;
    double CKAmount = 0;
    double CKNoTaxTotalSum = 0;
    double CKTaxTotalSum = 0;
    double Tax = 0;
    double TaxSum = 0;
    double CostPrice = 0;
    double CostSum = 0;
    double ProfitSum = 0;
    double RefrencePrice = 0;
    double Agio = 0;
    QString IndentNumber{};
    qint64 IndentItemID = 0;
    QString BusinessMan{};
    QString CostObject{};
    QString Memo{};
};

// The money columns of both rows (the sums of a header and of a line) are written held to the cent
// (RoundCents); prices and quantities as given.
// Writes the header row. Runs only inside the caller's posting transaction (db::Error otherwise); a
// database error reaches the caller.
void InsertStockOrder(db::Connection& conn, const StockOrderRow& row);
// Writes the line row with exactly these values, inside the caller's transaction when there is one.
void InsertStockOrderItem(db::Connection& conn, const StockOrderItemRow& row);

// The line issuing quantity at unitCost (e.g. GetActualCost): its prices the cost, its sums without
// and with tax the quantity times the cost held to the cent; its other columns those of line.
StockOrderItemRow IssueAtCost(double quantity, double unitCost, StockOrderItemRow line);

// What is still issued to one line of a source document over all its stock documents: the net
// quantity and sums, and the line's latest item (its goods, unit, prices and texts).
struct IssuedLine {
    qint64 LineID = 0;
    double Amount = 0, NoTaxTotal = 0, TaxTotal = 0, CostSum = 0;
    StockOrderItemRow Last{};
};
// Reads the rows of an executed query whose columns are: the line ID, the net quantity, the net sums
// without tax, with tax and of cost, then the latest item's InvCode, InvUnit, BusinessMan,
// CostObject, Memo, NoTaxPrice, TaxPrice, CostPrice, RefrencePrice and Agio. Lines given back in
// full are left out.
std::vector<IssuedLine> ReadIssuedLines(db::Query& q);
// The item of a return document (stockOrderId, item itemId) that gives back what is still issued to
// line: its latest item with the net quantity and sums negated, referring to indentNumber's line
// indentItemId.
StockOrderItemRow ReturnItem(const IssuedLine& line, int compId, qint64 stockOrderId, qint64 itemId,
                             const QString& indentNumber, qint64 indentItemId);

// Quantity of the goods on hand in the depot, or in all depots of the company when depotId is 0.
double GetStockAmount(db::Connection& conn, int compId, const QString& invCode, qint64 depotId);
// Unit cost of the goods in the depot; when unknown (no row or 0) the goods' purchase price
// (Inventory.StockPrice); 0 when neither is known.
double GetActualCost(db::Connection& conn, int compId, const QString& invCode, qint64 depotId);
// Company setting 20002 (SupperStockOut): issuing beyond stock is forbidden unless it is "Y".
bool IsSuperStockForbidden(db::Connection& conn, int compId);
