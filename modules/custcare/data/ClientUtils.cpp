/*
 * Checks client and vehicle input, draws the next client number when none is typed, and copies a
 * vehicle's plate onto its VIP cards. Each database call is one statement limited to the company,
 * with every value bound.
 */
#include "ClientUtils.h"

#include "Connection.h"
#include "PublicUtils.h"
#include "Query.h"

QString NextClientNumber(db::Connection& conn, int compId, const QString& current) {
    // A typed number is returned as typed, untrimmed; only a blank one draws a new number from the
    // counter.
    if (!current.trimmed().isEmpty())
        return current;
    return NextCode(conn, compId, QStringLiteral("KH"), QStringLiteral("ClientNumber"));
}

QString ClientRefusal(const QString& clientNumber, const QString& clientName) {
    if (clientNumber.trimmed().isEmpty())
        return QStringLiteral("客户编码不允许为空！");
    if (clientName.trimmed().isEmpty())
        return QStringLiteral("客户名称不允许为空！");
    return {};
}

bool PlateExists(db::Connection& conn, int compId, const QString& plate, qint64 vehicleId) {
    db::Query q(conn, QStringLiteral(R"(SELECT 1
        FROM Vehicle
        WHERE CompID = :CompID AND VehicleNumber = :Plate AND VehicleID <> :VehicleID)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("Plate"), plate)
        .bind(QStringLiteral("VehicleID"), vehicleId);
    return q.scalar().isValid();
}

QString VehicleRefusal(db::Connection& conn, int compId, const QString& plate, qint64 vehicleId) {
    // Emptiness is judged on the trimmed plate, so a plate of spaces is refused before any query
    // runs.
    if (plate.trimmed().isEmpty())
        return QStringLiteral("车牌不允许空！");
    if (PlateExists(conn, compId, plate, vehicleId))
        return QStringLiteral("此车牌号已经存在，请重新输入！");
    return {};
}

int SyncVehicleCards(db::Connection& conn, int compId, qint64 vehicleId, const QString& plate) {
    // Cards are matched by VehicleID, not by plate, so cards still carrying an older plate text
    // are found and overwritten.
    db::Query q(conn, QStringLiteral(R"(UPDATE VipCard SET VehicleNumber = :Plate
        WHERE CompID = :CompID AND VehicleID = :VehicleID)"));
    q.bind(QStringLiteral("Plate"), plate)
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("VehicleID"), vehicleId)
        .exec();
    // Returns 0 when the vehicle has no card.
    return q.numRowsAffected();
}
