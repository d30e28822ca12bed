#include "IntegralUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"

void InsertIntegralOrder(db::Connection& conn, const IntegralOrderRow& row) {
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertIntegralOrder must run inside the posting transaction"));
    QStringList columns{
        QStringLiteral("CompID"),   QStringLiteral("OrderID"),    QStringLiteral("CardID"),
        QStringLiteral("ClientID"), QStringLiteral("DeptID"),     QStringLiteral("IntegralSum"),
        QStringLiteral("CodeID"),   QStringLiteral("OrderDate"),  QStringLiteral("OrderType"),
        QStringLiteral("PersonID"), QStringLiteral("OrderState"), QStringLiteral("Memo"),
        QStringLiteral("Creator"),  QStringLiteral("CreateTime")};
    QVariantList values{row.CompID,      row.OrderID, row.CardID,    row.ClientID,  row.DeptID,
                        row.IntegralSum, row.CodeID,  row.OrderDate, row.OrderType, row.PersonID,
                        row.OrderState,  row.Memo,    row.Creator,   row.CreateTime};
    const auto optional = [&](const char* column, bool set, const QVariant& value) {
        if (!set)
            return;
        columns << QLatin1String(column);
        values << value;
    };
    optional("IntegralBH", !row.IntegralBH.isEmpty(), row.IntegralBH);
    optional("DepotID", row.DepotID != 0, row.DepotID);
    optional("IsCensor", !row.IsCensor.isEmpty(), row.IsCensor);
    optional("IsCancel", !row.IsCancel.isEmpty(), row.IsCancel);
    optional("OldOrderID", row.OldOrderID != 0, row.OldOrderID);
    optional("Updater", !row.Updater.isEmpty(), row.Updater);
    optional("UpdateTime", row.UpdateTime.isValid(), row.UpdateTime);
    optional("Accounter", !row.Accounter.isEmpty(), row.Accounter);
    optional("AccountDate", row.AccountDate.isValid(), row.AccountDate);
    db::Query q(conn, QStringLiteral("INSERT INTO IntegralOrder (%1) VALUES (:%2)")
                          .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
    for (int i = 0; i < columns.size(); ++i)
        q.bind(columns.at(i), values.at(i));
    q.exec();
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
