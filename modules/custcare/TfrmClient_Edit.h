#pragma once

#include "TfrmBaseCardEdit.h"

#include <vector>

class QPushButton;
class TDictLink;

namespace dbctrls {
class DBEdit;
}

// The client card "客户维护": number (自动编号 draws the next "KH" number), name, contact, kind,
// source, region and invoice data of one client. While editing, the labels of the region, kind,
// source and SMS group open their dictionaries.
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
    // 地区, 客户类型, 客户来源, 短信群组.
    std::vector<TDictLink*> lnkDicts;

private:
    void BuildControls();
};
