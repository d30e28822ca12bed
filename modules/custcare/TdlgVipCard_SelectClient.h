#pragma once

#include "TfrmBaseDialog2.h"

class QLineEdit;

// "选择会员" (请选择转让对象): the vehicle and client a card is transferred to, chosen with 选择,
// and the transfer note. 确认 checks that both are given and differ from the card's own.
class TdlgVipCard_SelectClient : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgVipCard_SelectClient(QWidget* owner = nullptr);

    qint64 OldVehicleID = 0;
    qint64 OldClientID = 0;
    qint64 NewVehicleID = 0;
    qint64 NewClientID = 0;

    // Takes a chosen vehicle (a picker record's values) into the boxes and the note.
    void SetVehicle(qint64 vehicleId, const QString& plate, const QString& brand, const QString& style,
                    qint64 clientId, const QString& clientName, const QString& mobile);
    void btnVehicleNumberClick();
    void btnOKClick();

    QLineEdit* edtVehicleNumber = nullptr;
    QLineEdit* edtVehicleBrand = nullptr;
    QLineEdit* edtVehicleStyle = nullptr;
    QLineEdit* edtClientName = nullptr;
    QLineEdit* edtMobilePhone = nullptr;
    QLineEdit* edtMemo = nullptr;
};
