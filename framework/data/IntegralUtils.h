#pragma once

#include "StateWords.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// Points movements of VIP cards (table IntegralOrder).

// One movement (IntegralOrder); it is written with OrderState "入帐" unless another is given. The
// columns of a bill's header (a redemption's number, depot, flags, reference and stamps) are written
// only when set; the other columns stay empty.
struct IntegralOrderRow {
    int CompID = 0;
    qint64 OrderID = 0;
    qint64 CardID = 0;
    qint64 ClientID = 0;
    QString DeptID{};
    double IntegralSum = 0;
    qint64 CodeID = 0;
    QDateTime OrderDate{};
    QString OrderType{};
    QString PersonID{};
    QString Memo{};
    QString Creator{};
    QDateTime CreateTime{};
    QString OrderState = billstate::kOnAccount;
    QString IntegralBH{};
    qint64 DepotID = 0;
    QString IsCensor{};
    QString IsCancel{};
    qint64 OldOrderID = 0;
    QString Updater{};
    QDateTime UpdateTime{};
    QString Accounter{};
    QDateTime AccountDate{};
};

// The points an amount earns at rate (points a unit of money), held to the cent as every posted
// amount is.
double PointsAtRate(double rate, double amount);

// Writes the movement. Runs only inside the caller's posting transaction (db::Error otherwise); a
// database error reaches the caller.
void InsertIntegralOrder(db::Connection& conn, const IntegralOrderRow& row);
// Points of the company's movement of that kind caused by document codeId (the first one written
// when there are several); 0 when there is none.
double GetDocumentIntegral(db::Connection& conn, int compId, const QString& orderType, qint64 codeId);
