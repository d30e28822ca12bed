/*
 * Validates and writes a vehicle registered at the counter. Check refuses an empty plate or one
 * the company already has. Post runs one RunOwnPosting transaction that inserts a new client when
 * a name was given, then always inserts the vehicle linked to that client, or to client ID 0. Post
 * does not repeat Check's tests. IDs come from NextID counters and reach the object's result
 * fields only after the run succeeds, and FailureText turns a failed run's errors into one
 * message.
 */
#include "TVehicleRegistration.h"

#include "Connection.h"
#include "PostingOutcome.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SpellCode.h"

// Six-digit padding without truncation: serial 42 gives "KH000042", and 1234567 gives "KH1234567".
QString TVehicleRegistration::ClientNumberText(qint64 serial) {
    return QStringLiteral("KH") + QString::number(serial).rightJustified(6, QLatin1Char('0'));
}

QString TVehicleRegistration::Check(db::Connection& conn) const {
    // The look-up uses the trimmed, upper-cased plate, so " ab123 " and "AB123" count as the same
    // plate.
    const QString plate = TrimmedPlate();
    if (plate.isEmpty())
        return QStringLiteral("车牌不允许为空！");
    db::Query q(conn,
                QStringLiteral("SELECT 1 FROM Vehicle WHERE CompID = :CompID AND VehicleNumber = :Plate"));
    q.bind(QStringLiteral("CompID"), CompID).bind(QStringLiteral("Plate"), plate);
    // Any matching row gives a valid scalar. No row gives an invalid QVariant, and the check
    // passes.
    if (q.scalar().isValid())
        return QStringLiteral("此车牌号已经存在，请重新输入！");
    return {};
}

QStringList TVehicleRegistration::Post(db::Connection& conn) {
    // Results are cleared first, so a failed Post leaves 0 and empty rather than a previous run's
    // values.
    ClientID = 0;
    VehicleID = 0;
    ClientNumber.clear();
    // Work goes into locals, which are copied to the public fields only after the transaction
    // reports no errors.
    qint64 clientId = 0;
    qint64 vehicleId = 0;
    QString clientNumber;
    const QString plate = TrimmedPlate();
    const QString name = ClientName.trimmed();
    const QString phone = MobilePhone.trimmed();

    // Declared out here so that they are freed after the rollback, not inside an aborted transaction.
    db::Query c(conn);
    db::Query v(conn);
    const QStringList errors = RunOwnPosting(conn, [&](QStringList&) {
        if (!name.isEmpty()) {
            // The row ID and the printed client number come from two separate counters, "Client"
            // and "ClientNumber".
            clientId = NextID(conn, CompID, QStringLiteral("Client"));
            clientNumber = ClientNumberText(NextID(conn, CompID, QStringLiteral("ClientNumber")));
            c.setSql(QStringLiteral(
                R"(INSERT INTO Client (CompID, ClientID, ClientType, ClientNumber, ClientName, SpellCode,
                        MobilePhone, MemberSign, Disabled, Creator, CreateTime, ClientSource)
                    VALUES (:CompID, :ClientID, 'C', :ClientNumber, :ClientName, :SpellCode, :MobilePhone,
                        'N', 'N', :Creator, :CreateTime, :ClientSource))"));
            // The new client has type 'C', is not a member and is enabled. Its SpellCode is built
            // from the trimmed name and upper-cased.
            c.bind(QStringLiteral("CompID"), CompID)
                .bind(QStringLiteral("ClientID"), clientId)
                .bind(QStringLiteral("ClientNumber"), clientNumber)
                .bind(QStringLiteral("ClientName"), name)
                .bind(QStringLiteral("SpellCode"), MakeSpellCode(name).toUpper())
                .bind(QStringLiteral("MobilePhone"), phone)
                .bind(QStringLiteral("Creator"), CreatorName)
                .bind(QStringLiteral("CreateTime"), Now)
                .bind(QStringLiteral("ClientSource"), ClientSource.trimmed())
                .exec();
        }
        // The vehicle is inserted whether or not a client was. Without a name, clientId is still 0
        // and is stored as the vehicle's ClientID.
        vehicleId = NextID(conn, CompID, QStringLiteral("Vehicle"));
        v.setSql(QStringLiteral(
            R"(INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, SpellCode, ClientID, VehicleBrand,
                    VehicleStyle, VehicleColor, Driver, Disabled, Creator, CreateTime, DriverContact)
                VALUES (:CompID, :VehicleID, :VehicleNumber, :SpellCode, :ClientID, :VehicleBrand,
                    :VehicleStyle, :VehicleColor, :Driver, 'N', :Creator, :CreateTime, :DriverContact))"));
        // The plate's spell code is upper-cased like the plate, and the client's phone is also
        // stored as the vehicle's DriverContact.
        v.bind(QStringLiteral("CompID"), CompID)
            .bind(QStringLiteral("VehicleID"), vehicleId)
            .bind(QStringLiteral("VehicleNumber"), plate)
            .bind(QStringLiteral("SpellCode"), MakeSpellCode(plate).toUpper())
            .bind(QStringLiteral("ClientID"), clientId)
            .bind(QStringLiteral("VehicleBrand"), VehicleBrand.trimmed())
            .bind(QStringLiteral("VehicleStyle"), VehicleStyle.trimmed())
            .bind(QStringLiteral("VehicleColor"), VehicleColor.trimmed())
            .bind(QStringLiteral("Driver"), Driver.trimmed())
            .bind(QStringLiteral("Creator"), CreatorName)
            .bind(QStringLiteral("CreateTime"), Now)
            .bind(QStringLiteral("DriverContact"), phone)
            .exec();
    });
    // A non-empty list means the run failed. The result fields keep the cleared values set at the
    // top.
    if (!errors.isEmpty())
        return errors;
    ClientID = clientId;
    VehicleID = vehicleId;
    ClientNumber = clientNumber;
    return {};
}

// The errors follow the fixed prefix, one per line.
QString TVehicleRegistration::FailureText(const QStringList& errors) {
    return QStringLiteral("新增车辆失败,原因：") + errors.join(QLatin1Char('\n'));
}
