#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// Points movements of VIP cards (table IntegralOrder).

// One movement with OrderState "入帐"; the other columns stay empty. Runs only inside the caller's
// posting transaction (db::Error otherwise); a database error reaches the caller.
void InsertIntegralOrder(db::Connection& conn, int compId, qint64 orderId, qint64 cardId, qint64 clientId,
                         const QString& deptId, double integralSum, qint64 codeId, const QDateTime& orderDate,
                         const QString& orderType, const QString& personId, const QString& memo,
                         const QString& creator, const QDateTime& createTime);
// Points of the company's movement of that kind caused by document codeId (the first one written
// when there are several); 0 when there is none.
double GetDocumentIntegral(db::Connection& conn, int compId, const QString& orderType, qint64 codeId);
