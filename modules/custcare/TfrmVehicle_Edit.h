#pragma once

#include "TfrmBaseCardEdit.h"

#include <functional>

class QLabel;
class QPushButton;
class TDictLink;

namespace dbctrls {
class DBComboBox;
class DBEdit;
} // namespace dbctrls

// The vehicle card ("车辆登记"): plate (upper case) and spell code, the owning client with 选择,
// brand and type with 选择, colour, the identification numbers, the driver, the service dates,
// the disabled switch and the stamps. While editing, the labels 品牌 and 颜色 open their
// dictionaries and 车型 adds a vehicle type for the brand.
class TfrmVehicle_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmVehicle_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;

    // 选择 beside 客户编码 and beside 品牌: only while the vehicle is being edited.
    void btnClientClick();
    void btnBrandClick();
    // The label 车型: adds a vehicle type preset with the vehicle's brand and takes its name.
    void lblVehicleStyleClick();
    // A card shown for one client's vehicles: without the previous/next buttons.
    void HidePriorNext();
    // Clicks 新增.
    void StartNew();

    // Seams for tests: the picker's answer for a kind ("client", "vehicletype"), and the name of
    // the vehicle type added for a brand (empty when cancelled).
    std::function<QString(const QString& kind)> AskPicker;
    std::function<QString(const QString& brand)> AskVehicleType;

    dbctrls::DBEdit* edtVehicleNumber = nullptr;
    dbctrls::DBEdit* edtClientName = nullptr;
    dbctrls::DBEdit* edtDisabledTime = nullptr;
    dbctrls::DBComboBox* cboVehicleColor = nullptr;
    QPushButton* btnClient = nullptr;
    QPushButton* btnBrand = nullptr;
    QLabel* lblVehicleBrand = nullptr;
    QLabel* lblVehicleStyle = nullptr;
    QLabel* lblVehicleColor = nullptr;
    TDictLink* lnkVehicleBrand = nullptr;
    TDictLink* lnkVehicleStyle = nullptr;
    TDictLink* lnkVehicleColor = nullptr;

private:
    void BuildControls();
    QString Pick(const QString& kind);
};
