/*
 * Runs the counter's vehicle registration dialog and carries its result into an editor.
 * RegisterVehicleAtCounter turns an accepted TdlgInsertVehicle into a TRegisteredVehicle, and
 * WriteRegisteredVehicle copies that value into a header data set field by field. TVehicleLink
 * makes a label's click run the registration and hand the result to a callback. The link is a
 * TDictLink built without a combo, sort or parameter text, so its OnClick is the whole of its
 * click action.
 */
#include "TVehicleLink.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "ParamUtils.h"
#include "TdlgInsertVehicle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

std::optional<TRegisteredVehicle> RegisterVehicleAtCounter(QWidget* owner) {
    TdlgInsertVehicle dialog(owner);
    dialog.InitialPlate = LoggedInParam(QStringLiteral("20008"));
    dialog.CreatorName = GetUserName();
    // Any result other than Accepted, including closing the window, yields no value and reads
    // nothing from the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    TRegisteredVehicle v;
    v.VehicleID = dialog.VehicleID;
    v.ClientID = dialog.ClientID;
    // The plate is trimmed and upper-cased, the same form TVehicleRegistration::TrimmedPlate
    // produces.
    v.VehicleNumber = dialog.edtPlate->text().trimmed().toUpper();
    v.VehicleBrand = dialog.edtBrand->text().trimmed();
    v.VehicleStyle = dialog.edtStyle->text().trimmed();
    v.ClientName = dialog.edtClientName->text().trimmed();
    v.MobilePhone = dialog.edtMobile->text().trimmed();
    v.ClientSource = dialog.cbxSource->currentText().trimmed();
    return v;
}

void WriteRegisteredVehicle(db::ClientDataSet& header, const TRegisteredVehicle& vehicle,
                            const QStringList& fields) {
    // The array order is the write order, so VehicleNumber stays first and the fields written
    // after it overwrite whatever its plate look-up filled in.
    const std::pair<const char*, QVariant> values[] = {
        {"VehicleNumber", vehicle.VehicleNumber}, {"VehicleID", vehicle.VehicleID},
        {"VehicleBrand", vehicle.VehicleBrand},   {"VehicleStyle", vehicle.VehicleStyle},
        {"ClientID", vehicle.ClientID},           {"ClientName", vehicle.ClientName},
        {"MobilePhone", vehicle.MobilePhone},     {"ClientSource", vehicle.ClientSource}};
    for (const auto& [name, value] : values) {
        const QString field = QString::fromLatin1(name);
        // Names are matched case-insensitively, so fields {"vehicleid"} writes only VehicleID. A
        // field the data set lacks is skipped, not an error.
        if (fields.contains(field, Qt::CaseInsensitive) && header.findField(field))
            header.setValue(field, value);
    }
}

TVehicleLink::TVehicleLink(QLabel* label, QWidget* owner, std::function<void(const TRegisteredVehicle&)> take)
    : TDictLink(label, nullptr, QString(), QString(), owner) {
    if (label)
        label->setToolTip(QStringLiteral("点击添加新车牌..."));
    // take is moved into the lambda, which runs on each click. A cancelled dialog never calls
    // take.
    OnClick = [owner, take = std::move(take)] {
        if (const std::optional<TRegisteredVehicle> v = RegisterVehicleAtCounter(owner))
            take(*v);
    };
}

#include "moc_TVehicleLink.cpp"
