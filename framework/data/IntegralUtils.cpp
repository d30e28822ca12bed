#include "IntegralUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"

void InsertIntegralOrder(db::Connection& conn, int compId, qint64 orderId, qint64 cardId, qint64 clientId,
                         const QString& deptId, double integralSum, qint64 codeId, const QDateTime& orderDate,
                         const QString& orderType, const QString& personId, const QString& memo,
                         const QString& creator, const QDateTime& createTime) {
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertIntegralOrder must run inside the posting transaction"));
    db::Query q(
        conn,
        QStringLiteral(
            "INSERT INTO IntegralOrder (CompID, OrderID, CardID, ClientID, DeptID, IntegralSum, CodeID, "
            "OrderDate, OrderType, PersonID, OrderState, Memo, Creator, CreateTime) VALUES (:CompID, "
            ":OrderID, :CardID, :ClientID, :DeptID, :IntegralSum, :CodeID, :OrderDate, :OrderType, "
            ":PersonID, :OrderState, :Memo, :Creator, :CreateTime)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("OrderID"), orderId)
        .bind(QStringLiteral("CardID"), cardId)
        .bind(QStringLiteral("ClientID"), clientId)
        .bind(QStringLiteral("DeptID"), deptId)
        .bind(QStringLiteral("IntegralSum"), integralSum)
        .bind(QStringLiteral("CodeID"), codeId)
        .bind(QStringLiteral("OrderDate"), orderDate)
        .bind(QStringLiteral("OrderType"), orderType)
        .bind(QStringLiteral("PersonID"), personId)
        .bind(QStringLiteral("OrderState"), QStringLiteral("入帐"))
        .bind(QStringLiteral("Memo"), memo)
        .bind(QStringLiteral("Creator"), creator)
        .bind(QStringLiteral("CreateTime"), createTime)
        .exec();
}

double GetDocumentIntegral(db::Connection& conn, int compId, const QString& orderType, qint64 codeId) {
    db::Query q(conn,
                QStringLiteral("SELECT IntegralSum FROM IntegralOrder WHERE CompID = :CompID AND CodeID = "
                               ":CodeID AND OrderType = :OrderType ORDER BY OrderID LIMIT 1"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CodeID"), codeId)
        .bind(QStringLiteral("OrderType"), orderType);
    const QVariant v = q.scalar();
    return v.isNull() ? 0.0 : v.toDouble();
}
