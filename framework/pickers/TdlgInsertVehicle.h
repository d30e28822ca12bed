#pragma once

#include "TfrmBaseDialog2.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Registers a vehicle at the counter ("车辆信息登记") and, when a client name is given, its owner as
// a new client. After OK the caller reads the IDs and the plate, brand, style, client name and
// mobile phone boxes.
class TdlgInsertVehicle : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgInsertVehicle(QWidget* owner = nullptr);

    QString InitialPlate;
    QString CreatorName;
    qint64 ClientID = 0;
    qint64 VehicleID = 0;

    QLineEdit* edtPlate = nullptr;
    QLineEdit* edtDriver = nullptr;
    QLineEdit* edtStyle = nullptr;
    QPushButton* btnSelectStyle = nullptr;
    QLineEdit* edtBrand = nullptr;
    QComboBox* cbxColor = nullptr;
    QLineEdit* edtClientName = nullptr;
    QLineEdit* edtMobile = nullptr;
    QComboBox* cbxSource = nullptr;
    QLabel* lblStyle = nullptr;
    QLabel* lblBrand = nullptr;
    QLabel* lblColor = nullptr;
    QLabel* lblSource = nullptr;

    void btnOKClick();
    // "选择": a single vehicle type from the picker.
    void btnSelectStyleClick();
    // The style label: adds a vehicle type and takes it over.
    void lblStyleClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
