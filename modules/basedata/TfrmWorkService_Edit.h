#pragma once

#include "TfrmBaseCardEdit.h"

class QPushButton;
class TDictLink;

namespace dbctrls {
class DBComboBox;
class DBEdit;
} // namespace dbctrls

// The work-item card ("施工项目维护"): code with automatic numbering, name, spell code, the class
// from the tree (never typed), standard time, commission, settlement price, the wage class with
// its dictionary link, the disabled switch and the stamps.
class TfrmWorkService_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmWorkService_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;

    // "自动编号": numbers an empty code while editing.
    void btnAutoNumberClick();

    dbctrls::DBEdit* edtServiceID = nullptr;
    dbctrls::DBEdit* edtServiceType = nullptr;
    dbctrls::DBEdit* edtDisabledTime = nullptr;
    dbctrls::DBComboBox* cboWageService = nullptr;
    QLabel* lblWageService = nullptr;
    TDictLink* lnkWageService = nullptr;
    QPushButton* btnAutoNumber = nullptr;

private:
    void BuildControls();
};
