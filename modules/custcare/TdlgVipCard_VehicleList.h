#pragma once

#include "TfrmBaseDialog2.h"

class QCheckBox;
class QPlainTextEdit;

// "共享消费车辆列表": whether other vehicles may use the card and their plates, separated by ','.
// 确认 asks when the switch was turned on or off.
class TdlgVipCard_VehicleList : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgVipCard_VehicleList(QWidget* owner = nullptr);

    bool OldIsMulti = false;
    void SetCard(bool isMulti, const QString& vehicleList);
    // Appends the chosen vehicles' plates to the list.
    void AddPlates(const QStringList& plates);
    void btnVehicleClick();
    void btnOKClick();

    QCheckBox* chkIsMulti = nullptr;
    QPlainTextEdit* memVehicleList = nullptr;
};
