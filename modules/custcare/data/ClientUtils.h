#pragma once

#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// Rules of clients and vehicles shared by their data modules and windows. Every statement is limited
// to the company; every value is bound.

// The next client number: "KH" and the counter "ClientNumber" padded with '0' to six digits (a longer
// value keeps every digit). A number already typed stays: current is returned when it is not blank.
QString NextClientNumber(db::Connection& conn, int compId, const QString& current = {});
// "客户编码不允许为空！" or "客户名称不允许为空！"; empty when the client may be saved.
QString ClientRefusal(const QString& clientNumber, const QString& clientName);

// Another vehicle of the company (disabled ones too) carries the plate.
bool PlateExists(db::Connection& conn, int compId, const QString& plate, qint64 vehicleId);
// "车牌不允许空！" or "此车牌号已经存在，请重新输入！"; empty when the vehicle may be saved.
QString VehicleRefusal(db::Connection& conn, int compId, const QString& plate, qint64 vehicleId);
// Writes the vehicle's plate into every VIP card of that vehicle (by VehicleID), whether or not the
// vehicle has a client. Returns the number of cards changed.
int SyncVehicleCards(db::Connection& conn, int compId, qint64 vehicleId, const QString& plate);
