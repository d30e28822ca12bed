#pragma once

#include "TfrmBaseBDOGrid.h"

class QButtonGroup;
class TdmlCardDefine_D;
class TfrmCardDefine_Edit;

// Card types (function 20001, "会员卡定义"): the company's card types of the chosen kind, their
// service items and discounts below, edited in TfrmCardDefine_Edit.
class TfrmCardDefine : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    explicit TfrmCardDefine(QWidget* owner = nullptr);
    ~TfrmCardDefine() override;

    void Initialise() override;
    void Query(int mode) override;

    TdmlCardDefine_D* dml = nullptr;
    TfrmCardDefine_Edit* frmEdit = nullptr;
    QButtonGroup* grpCardType = nullptr;
    grid::DBGrid* grdAgio = nullptr;
};
