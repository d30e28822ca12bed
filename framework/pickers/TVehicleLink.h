#pragma once

#include "TDictLink.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QWidget;
namespace db {
class ClientDataSet;
}

// What the counter registered through an editor's plate label: the new vehicle (and client, 0 when
// no client name was given) and the dialog's texts, trimmed.
struct TRegisteredVehicle {
    qint64 VehicleID = 0;
    qint64 ClientID = 0;
    QString VehicleNumber;
    QString VehicleBrand;
    QString VehicleStyle;
    QString ClientName;
    QString MobilePhone;
    QString ClientSource;
};

// Registers a vehicle at the counter ("车辆信息登记", TdlgInsertVehicle) with the company's plate
// prefix (setting 20008) and the user's name as creator; nothing when it is cancelled or fails.
std::optional<TRegisteredVehicle> RegisterVehicleAtCounter(QWidget* owner);

// Writes a registered vehicle into an editor's header: VehicleNumber first (a plate look-up it
// triggers is overwritten by what follows), then VehicleID, VehicleBrand, VehicleStyle, ClientID,
// ClientName, MobilePhone and ClientSource, each only when it is among fields and the data set
// has it.
void WriteRegisteredVehicle(db::ClientDataSet& header, const TRegisteredVehicle& vehicle,
                            const QStringList& fields = {
                                QStringLiteral("VehicleNumber"), QStringLiteral("VehicleID"),
                                QStringLiteral("VehicleBrand"), QStringLiteral("VehicleStyle"),
                                QStringLiteral("ClientID"), QStringLiteral("ClientName"),
                                QStringLiteral("MobilePhone"), QStringLiteral("ClientSource")});

// The plate label "车牌号(*)：" of an editor: in an editing mode (SetEditing) a link with the hint
// "点击添加新车牌..." that turns blue under the mouse; its click registers a vehicle at the counter
// and hands it to take. The one quick registration of every editor that takes a vehicle.
class TVehicleLink : public TDictLink {
    Q_OBJECT
public:
    TVehicleLink(QLabel* label, QWidget* owner, std::function<void(const TRegisteredVehicle&)> take);
};
