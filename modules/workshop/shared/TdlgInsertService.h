#pragma once

#include "TfrmBaseDialog2.h"

class TdmlInsertService_D;
class QLabel;
class QPushButton;
namespace dbctrls {
class DBComboBox;
class DBEdit;
class DBCheckBox;
} // namespace dbctrls

// "销售项目维护": adds one sales item while the user chooses items for a bill.
class TdlgInsertService : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgInsertService(QWidget* owner = nullptr);

    TdmlInsertService_D* DataModule = nullptr;
    // Saves the item; the dialog ends with OK only when the row was written.
    void btnSaveClick();

    dbctrls::DBEdit* edtServiceID = nullptr;
    QPushButton* btnAutoNumber = nullptr;
    dbctrls::DBEdit* edtServiceName = nullptr;
    dbctrls::DBComboBox* cbxServiceType = nullptr;
    dbctrls::DBEdit* edtServiceCost = nullptr;
    QLabel* lblServiceCost = nullptr;
    dbctrls::DBComboBox* cbxBonusType = nullptr;
    QLabel* lblPercent = nullptr;
    dbctrls::DBCheckBox* chkDisabled = nullptr;
    dbctrls::DBCheckBox* chkWXReserve = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
