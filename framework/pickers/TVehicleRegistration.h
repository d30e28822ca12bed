#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Registers a vehicle at the counter and, when a client name is given, its owner as a new client,
// both in one transaction. Texts are trimmed here; the plate is stored in upper case.
class TVehicleRegistration {
public:
    int CompID = 0;
    QString Plate;
    QString Driver;
    QString VehicleBrand;
    QString VehicleStyle;
    QString VehicleColor;
    QString ClientName;
    QString MobilePhone;
    QString ClientSource;
    QString CreatorName;
    QDateTime Now; // server time stamped into CreateTime

    // Set by a successful Post; 0 (and empty) otherwise. ClientID stays 0 without a client name.
    qint64 ClientID = 0;
    qint64 VehicleID = 0;
    QString ClientNumber;

    QString TrimmedPlate() const { return Plate.trimmed().toUpper(); }
    // "车牌不允许为空！", "此车牌号已经存在，请重新输入！" (any vehicle of the company, disabled
    // ones too), or empty when the registration may go ahead.
    QString Check(db::Connection& conn) const;
    // Writes the rows in one transaction; the error texts of a failed run (nothing written), empty
    // on success.
    QStringList Post(db::Connection& conn);
    static QString FailureText(const QStringList& errors);
    // "KH" and the counter value padded with '0' to six digits; a longer value keeps every digit.
    static QString ClientNumberText(qint64 serial);
};
