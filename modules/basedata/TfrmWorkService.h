#pragma once

#include "TfrmBaseTreeCardGrid.h"

class QPushButton;
class TdmlWorkService_D;
class TfrmWorkService_Edit;

// The work-item list (function 30005): the classes of "施工项目类别" on the left, the company's
// items of the selected class on the right, edited in the card TfrmWorkService_Edit.
class TfrmWorkService : public TfrmBaseTreeCardGrid {
    Q_OBJECT
public:
    explicit TfrmWorkService(QWidget* owner = nullptr);
    ~TfrmWorkService() override;

    void Initialise() override;
    void Query(int mode) override;
    void btnNewClick() override;

    // "新增项目类别": the dictionary dialog for the sort, then the tree again.
    void btnNewClassClick();
    // "从Excel文件导入项目".
    void btnImportClick();

    TdmlWorkService_D* dml = nullptr;
    TfrmWorkService_Edit* frmEdit = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnTemplate = nullptr;

private:
    void tvTreeChange();
};
