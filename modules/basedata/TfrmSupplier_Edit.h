#pragma once

#include "TfrmBaseCardEdit.h"

class QLabel;
class QPushButton;
class TDictLink;

namespace dbctrls {
class DBComboBox;
class DBEdit;
} // namespace dbctrls

// The supplier card ("供应商维护"): number with automatic numbering, name and contacts, invoice and
// bank data, the kind and area lists with their dictionary links, the opening debt beside the
// balances that the save keeps, the disabled switch and the stamps.
class TfrmSupplier_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmSupplier_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;

    // "自动编号": numbers an empty supplier number while editing.
    void btnAutoNumberClick();

    dbctrls::DBEdit* edtClientNumber = nullptr;
    dbctrls::DBEdit* edtDisabledTime = nullptr;
    dbctrls::DBComboBox* cboClientStyle = nullptr;
    dbctrls::DBComboBox* cboArea = nullptr;
    QLabel* lblClientStyle = nullptr;
    QLabel* lblArea = nullptr;
    TDictLink* lnkClientStyle = nullptr;
    TDictLink* lnkArea = nullptr;
    QPushButton* btnAutoNumber = nullptr;

private:
    void BuildControls();
};
