#pragma once

#include "TfrmBaseItemList.h"

class TdmlWorkService_D;
class TfrmWorkService_Edit;

// The work-item list (function 30005): the classes of "施工项目类别" on the left, the company's
// items of the selected class on the right, edited in the card TfrmWorkService_Edit.
class TfrmWorkService : public TfrmBaseItemList {
    Q_OBJECT
public:
    explicit TfrmWorkService(QWidget* owner = nullptr);
    ~TfrmWorkService() override;

    TdmlWorkService_D* dml = nullptr;
    TfrmWorkService_Edit* frmEdit = nullptr;
};
