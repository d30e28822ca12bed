#include "IntegralUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"

void InsertIntegralOrder(db::Connection& conn, const IntegralOrderRow& row) {
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertIntegralOrder must run inside the posting transaction"));
    db::Query q(
        conn,
        QStringLiteral(
            "INSERT INTO IntegralOrder (CompID, OrderID, CardID, ClientID, DeptID, IntegralSum, CodeID, "
            "OrderDate, OrderType, PersonID, OrderState, Memo, Creator, CreateTime) VALUES (:CompID, "
            ":OrderID, :CardID, :ClientID, :DeptID, :IntegralSum, :CodeID, :OrderDate, :OrderType, "
            ":PersonID, :OrderState, :Memo, :Creator, :CreateTime)"));
    q.bind(QStringLiteral("CompID"), row.CompID)
        .bind(QStringLiteral("OrderID"), row.OrderID)
        .bind(QStringLiteral("CardID"), row.CardID)
        .bind(QStringLiteral("ClientID"), row.ClientID)
        .bind(QStringLiteral("DeptID"), row.DeptID)
        .bind(QStringLiteral("IntegralSum"), row.IntegralSum)
        .bind(QStringLiteral("CodeID"), row.CodeID)
        .bind(QStringLiteral("OrderDate"), row.OrderDate)
        .bind(QStringLiteral("OrderType"), row.OrderType)
        .bind(QStringLiteral("PersonID"), row.PersonID)
        .bind(QStringLiteral("OrderState"), QStringLiteral("入帐"))
        .bind(QStringLiteral("Memo"), row.Memo)
        .bind(QStringLiteral("Creator"), row.Creator)
        .bind(QStringLiteral("CreateTime"), row.CreateTime)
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
