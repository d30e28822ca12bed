#pragma once

#include "TfrmBaseCardEdit.h"

class QPushButton;

namespace dbctrls {
class DBEdit;
}

// The client card "客户维护": number (自动编号 draws the next "KH" number), name, contact, kind,
// source, region and invoice data of one client.
class TfrmClient_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmClient_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    void btnAutoNumberClick();

    dbctrls::DBEdit* edtClientNumber = nullptr;
    QPushButton* btnAutoNumber = nullptr;
    dbctrls::DBEdit* edtDisabledTime = nullptr;

private:
    void BuildControls();
};
