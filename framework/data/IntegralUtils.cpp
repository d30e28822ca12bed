/*
 * Handles points records in IntegralOrder: rounding points at a rate, writing one record inside a
 * posting, and reading back the points a document recorded. InsertIntegralOrder always writes the
 * fixed columns and adds the optional ones only when they are set; the ones left out take the
 * table's default.
 */
#include "IntegralUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "InsertRow.h"
#include "NumberText.h"
#include "Query.h"

// Goes through db::RoundCents: for example, rate 0.5 on amount 33.33 gives 16.665 before it is
// rounded to cents.
double PointsAtRate(double rate, double amount) {
    return db::RoundCents(rate * amount);
}

void InsertIntegralOrder(db::Connection& conn, const IntegralOrderRow& row) {
    // Throws db::Error before any statement when no transaction is open, so the record is written
    // only as part of a posting that can roll back as a whole.
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertIntegralOrder must run inside the posting transaction"));
    // An empty text, a zero id or an invalid time counts as unset, and that column is left out of
    // the INSERT.
    InsertRow("IntegralOrder", {{"CompID", row.CompID},
                                {"OrderID", row.OrderID},
                                {"CardID", row.CardID},
                                {"ClientID", row.ClientID},
                                {"DeptID", row.DeptID},
                                {"IntegralSum", row.IntegralSum},
                                {"CodeID", row.CodeID},
                                {"OrderDate", row.OrderDate},
                                {"OrderType", row.OrderType},
                                {"PersonID", row.PersonID},
                                {"OrderState", row.OrderState},
                                {"Memo", row.Memo},
                                {"Creator", row.Creator},
                                {"CreateTime", row.CreateTime}})
        .addIf(!row.IntegralBH.isEmpty(), "IntegralBH", row.IntegralBH)
        .addIf(row.DepotID != 0, "DepotID", row.DepotID)
        .addIf(!row.IsCensor.isEmpty(), "IsCensor", row.IsCensor)
        .addIf(!row.IsCancel.isEmpty(), "IsCancel", row.IsCancel)
        .addIf(row.OldOrderID != 0, "OldOrderID", row.OldOrderID)
        .addIf(!row.Updater.isEmpty(), "Updater", row.Updater)
        .addIf(row.UpdateTime.isValid(), "UpdateTime", row.UpdateTime)
        .addIf(!row.Accounter.isEmpty(), "Accounter", row.Accounter)
        .addIf(row.AccountDate.isValid(), "AccountDate", row.AccountDate)
        .exec(conn);
}

// When several records share the code and the type, the one with the lowest OrderID counts; no
// record, or a null result, gives 0.0.
double GetDocumentIntegral(db::Connection& conn, int compId, const QString& orderType, qint64 codeId) {
    db::Query q(conn, QStringLiteral(R"(SELECT IntegralSum
                    FROM IntegralOrder
                    WHERE CompID = :CompID AND CodeID = :CodeID AND OrderType = :OrderType
                    ORDER BY OrderID
                    LIMIT 1)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CodeID"), codeId)
        .bind(QStringLiteral("OrderType"), orderType);
    const QVariant v = q.scalar();
    return v.isNull() ? 0.0 : v.toDouble();
}
