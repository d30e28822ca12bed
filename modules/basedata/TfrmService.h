#pragma once

#include "TfrmBaseItemList.h"

class TdmlService_D;
class TfrmService_Edit;

// The sales-item list (function 30004): the classes of "销售项目类别" on the left, the company's
// items of the selected class on the right, edited in the card TfrmService_Edit.
class TfrmService : public TfrmBaseItemList {
    Q_OBJECT
public:
    explicit TfrmService(QWidget* owner = nullptr);
    ~TfrmService() override;

    TdmlService_D* dml = nullptr;
    TfrmService_Edit* frmEdit = nullptr;

protected:
    void InitialiseColumns() override;
};
