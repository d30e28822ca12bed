#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// The words, counters and small rules of maintenance commission orders.
namespace intake {

inline const QString kOrderCounter = QStringLiteral("IntakeProxy");
inline const QString kServiceLineCounter = QStringLiteral("IntakePService");
inline const QString kGoodsLineCounter = QStringLiteral("IntakePInventory");
inline const QString kOtherLineCounter = QStringLiteral("IntakePOther");
inline const QString kNumberPrefix = QStringLiteral("WBWT-");
// IntakePType
inline const QString kCare = QStringLiteral("保养");
inline const QString kRepair = QStringLiteral("维修");

// The next order number of that day: "WBWT-", the date as yyyyMMdd, "-" and a four-digit serial
// counted per company and day.
QString NewOrderNumber(db::Connection& conn, int compId, const QDate& day);

// The mileage (IntakePKM) of the vehicle's latest order before the order (number, id): the company's
// orders of that vehicle ordered by number, compared by its characters on both engines, then by ID;
// the last one before (number, id) counts. An empty number counts every order as earlier. 0 when
// there is none.
double LastMileage(db::Connection& conn, int compId, qint64 vehicleId, const QString& number, qint64 id);

} // namespace intake
