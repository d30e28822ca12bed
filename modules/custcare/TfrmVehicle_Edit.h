#pragma once

#include "TfrmBaseCardEdit.h"

class QPushButton;

namespace dbctrls {
class DBEdit;
}

// The vehicle card ("车辆登记"): plate (upper case) and spell code, the owning client with 选择,
// brand and type with 选择, colour, the identification numbers, the driver, the service dates,
// the disabled switch and the stamps.
class TfrmVehicle_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmVehicle_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;

    // 选择 beside 客户编码 and beside 品牌: only while the vehicle is being edited.
    void btnClientClick();
    void btnBrandClick();

    dbctrls::DBEdit* edtVehicleNumber = nullptr;
    dbctrls::DBEdit* edtClientName = nullptr;
    dbctrls::DBEdit* edtDisabledTime = nullptr;
    QPushButton* btnClient = nullptr;
    QPushButton* btnBrand = nullptr;

private:
    void BuildControls();
};
