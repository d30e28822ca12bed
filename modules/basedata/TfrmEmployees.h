#pragma once

#include "TfrmBaseTreeCardGrid.h"

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;
class QTreeWidgetItem;
class TDeptTreeView;
class TSearchEdit;
class TdmlEmployees_D;
class TfrmEmployees_Edit;

// The employee list (function 30011): shops and departments on the left, the employees of the
// selected one on the right, filters by post and status, the quick search, and the button that
// makes an employee a system user (with a password chosen then) or takes the mark away.
class TfrmEmployees : public TfrmBaseTreeCardGrid {
    Q_OBJECT
public:
    explicit TfrmEmployees(QWidget* owner = nullptr);
    ~TfrmEmployees() override;

    void Initialise() override;
    void ApplyRights() override;
    void Query(int mode) override;
    void ShowMessage(quint8 kind, const QString& text) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    // The system-user button: set or cancel by its current mode.
    void btnSysUserClick();
    // "新建门店/部门" (also the card's "任职部门" link): the new-shop dialog, then the tree is filled
    // again and, unless an employee is being edited, the list is queried.
    void btnNewDeptClick();
    // Fills the tree again; selects the department keepDeptID when it is listed, else the root.
    void ReloadDeptTree(const QString& keepDeptID = QString());
    // Relabels the system-user button from the current employee.
    void UpdateSysUserButton();

    // Asks the new system user's password; false when cancelled. Tests replace it.
    std::function<bool(const QString& userName, QString& password)> AskPassword;
    // The new-shop dialog (tests replace it).
    std::function<void()> NewDeptDialog;

    TdmlEmployees_D* dml = nullptr;
    TfrmEmployees_Edit* frmEdit = nullptr;
    std::unique_ptr<TDeptTreeView> DeptTree;
    QComboBox* cboPost = nullptr;
    QComboBox* cboStatus = nullptr;
    TSearchEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnSysUser = nullptr;
    QPushButton* btnNewDept = nullptr;

private:
    void TreeSelectionChanged(QTreeWidgetItem* node);
    void FillFilterCombos();
};
