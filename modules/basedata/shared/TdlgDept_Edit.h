#pragma once

#include "TfrmBaseDialog2.h"

#include <functional>

class QCheckBox;
class TdmlDept_D;

namespace dbctrls {
class DBEdit;
class DBMemo;
} // namespace dbctrls

// "新增门店": adds shops, each with its depot, one after another while "保存后继续新增" is ticked.
class TdlgDept_Edit : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgDept_Edit(QWidget* owner = nullptr);

    // Binds the six controls to the data module's rows.
    void SetDataModule(TdmlDept_D* dataModule);

    void btnAutoNumberClick();
    void btnSelectManagerClick();
    void btnSaveClick();
    void btnExitClick();

    dbctrls::DBEdit* edtDeptID = nullptr;
    dbctrls::DBEdit* edtDeptName = nullptr;
    dbctrls::DBEdit* edtManager = nullptr;
    dbctrls::DBEdit* edtTel = nullptr;
    dbctrls::DBEdit* edtAddress = nullptr;
    dbctrls::DBMemo* memMemo = nullptr;
    QPushButton* btnAutoNumber = nullptr;
    QPushButton* btnSelectManager = nullptr;
    QCheckBox* chkContinue = nullptr;

    // The employee picker (tests replace it); an empty text when nothing was chosen.
    std::function<QString()> PickPerson;

private:
    TdmlDept_D* dml_ = nullptr;
};

// Adds shops in the dialog on the shared connection. `exec` runs the dialog (a test's driver);
// without one it is shown modally.
void ShowNewDeptDialog(const std::function<void(TdlgDept_Edit&)>& exec = {});
