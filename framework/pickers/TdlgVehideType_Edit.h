#pragma once

#include "TfrmBaseDialog2.h"

class QCheckBox;
class QComboBox;
namespace dbctrls {
class NumberBox;
}
class QLabel;
class QLineEdit;

// Adds a vehicle type of the company ("车型维护"). The caller reads the name box and the brand
// after OK.
class TdlgVehideType_Edit : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgVehideType_Edit(QWidget* owner = nullptr);

    // Brand selected when the dialog is shown, if the list holds it.
    QString PresetBrand;

    QComboBox* cbxBrand = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtClass = nullptr;
    QComboBox* cbxSort = nullptr;
    dbctrls::NumberBox* edtMinPrice = nullptr;
    dbctrls::NumberBox* edtMaxPrice = nullptr;
    QCheckBox* chkInProduce = nullptr;
    QCheckBox* chkInSell = nullptr;
    QLabel* lblBrand = nullptr;
    QLabel* lblSort = nullptr;

    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
