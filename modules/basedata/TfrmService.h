#pragma once

#include "TfrmBaseTreeCardGrid.h"

class QPushButton;
class TdmlService_D;
class TfrmService_Edit;

// The sales-item list (function 30004): the classes of "销售项目类别" on the left, the company's
// items of the selected class on the right, edited in the card TfrmService_Edit.
class TfrmService : public TfrmBaseTreeCardGrid {
    Q_OBJECT
public:
    explicit TfrmService(QWidget* owner = nullptr);
    ~TfrmService() override;

    void Initialise() override;
    void Query(int mode) override;
    void btnNewClick() override;

    // "新增项目类别": the dictionary dialog for the sort, then the tree again.
    void btnNewClassClick();
    // "从Excel文件导入项目".
    void btnImportClick();

    TdmlService_D* dml = nullptr;
    TfrmService_Edit* frmEdit = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnTemplate = nullptr;

private:
    void tvTreeChange();
};
