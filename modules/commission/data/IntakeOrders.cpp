/*
 * Builds order numbers and finds a vehicle's previous mileage for maintenance commission orders,
 * each by queries on the given connection scoped to one company.
 */
#include "IntakeOrders.h"

#include "Connection.h"
#include "PublicUtils.h"
#include "Query.h"

namespace intake {

// Passes the order prefix to the shared bill numbering; the counting happens there.
QString NewOrderNumber(db::Connection& conn, int compId, const QDate& day) {
    return NewBillNumber(conn, compId, kNumberPrefix, day);
}

double LastMileage(db::Connection& conn, int compId, qint64 vehicleId, const QString& number, qint64 id) {
    // Numbers are ordered by their characters; PostgreSQL's collation of the database could order
    // punctuation otherwise than SQLite does.
    const QString n = conn.engine() == db::Engine::PostgreSQL
                          ? QStringLiteral("(IntakePNumber COLLATE \"C\")")
                          : QStringLiteral("IntakePNumber");
    QString sql = QStringLiteral(R"(SELECT IntakePKM
        FROM IntakeProxy
        WHERE CompID = :CompID AND IntakePVehicleID = :VehicleID)");
    // Earlier means a lower number, or the same number with a lower ID. With number N and ID 9, an
    // order N with ID 7 and any order below N count, but N with ID 12 does not.
    if (!number.isEmpty())
        sql += QStringLiteral(" AND (%1 < :Number OR (%1 = :Number AND IntakePID < :ID))").arg(n);
    sql += QStringLiteral(" ORDER BY %1 DESC, IntakePID DESC LIMIT 1").arg(n);
    db::Query q(conn, sql);
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("VehicleID"), vehicleId);
    if (!number.isEmpty())
        q.bind(QStringLiteral("Number"), number).bind(QStringLiteral("ID"), id);
    q.exec();
    return q.next() ? q.value(0).toDouble() : 0.0;
}

} // namespace intake
