#pragma once

#include "TfrmBasePersonGrid.h"

#include <functional>

class QComboBox;
class QPushButton;
class TSearchEdit;
class TdmlEmployees_D;
class TfrmEmployees_Edit;

// The employee list (function 30011): shops and departments on the left, the employees of the
// selected one on the right, filters by post and status, the quick search, and the button that
// makes an employee a system user (with a password chosen then) or takes the mark away.
class TfrmEmployees : public TfrmBasePersonGrid {
    Q_OBJECT
public:
    explicit TfrmEmployees(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;

    // The system-user button: set or cancel by its current mode.
    void btnSysUserClick();
    // "新建门店/部门" (also the card's "任职部门" link): the new-shop dialog, then the tree is filled
    // again and, unless an employee is being edited, the list is queried.
    void btnNewDeptClick();
    // Relabels the system-user button from the current employee.
    void UpdateSysUserButton() override;

    // Asks the new system user's password; false when cancelled. Tests replace it.
    std::function<bool(const QString& userName, QString& password)> AskPassword;
    // The new-shop dialog (tests replace it).
    std::function<void()> NewDeptDialog;

    TdmlEmployees_D* dml = nullptr;
    TfrmEmployees_Edit* frmEdit = nullptr;
    QComboBox* cboPost = nullptr;
    QComboBox* cboStatus = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnSysUser = nullptr;
    QPushButton* btnNewDept = nullptr;

private:
    void FillFilterCombos();
};
