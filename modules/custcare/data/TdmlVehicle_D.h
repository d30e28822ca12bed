#pragma once

#include "QueryCondition.h"
#include "TdmlBaseDBExp.h"

// Vehicles of the company with their client's number and name and whether a WeChat follower is
// bound. A plate is unique within the company (disabled vehicles included); a saved plate reaches
// every VIP card of the vehicle in the same transaction.
class TdmlVehicle_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlVehicle_D(QObject* owner = nullptr);

    // Copied into a new vehicle (the client list's 新增车辆 and function 20004's "ClientID").
    qint64 PresetClientID = 0;
    QString PresetClientNumber;
    QString PresetClientName;
    QString PresetPlate; // the plate prefix of setting 20008

    // Opens the company's vehicles; a search text must occur in the plate, the client's name, the
    // brand or the vehicle type; a condition of the query dialog narrows them further.
    void Open(const QString& searchText = {}, const QueryCondition& condition = {});
    // A column of the list as the query dialog's condition names it in the list's statement, which
    // joins the client: the vehicle's columns and the client's number and name by their table;
    // empty for 微信绑定, which is derived and not offered.
    static QString QualifiedField(const QString& fieldName);
    // The vehicles of one client (0: those without client); only vehicleId when it is not 0.
    void OpenClientVehicles(qint64 clientId, qint64 vehicleId = 0);

    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;

    static const QStringList& SearchColumns();

private:
    void FieldChanged(db::Field& field);
};
