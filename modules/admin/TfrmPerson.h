#pragma once

#include "TfrmBasePersonGrid.h"

#include <functional>

class QPushButton;
class TdlgPersonEdit;
class TdmlPerson_D;

// The users window (function 10001, "人员基本信息"): shops on the left, the people of the chosen
// shop on the right with the system-user, manager and disabled marks and three link columns:
// 权限 (the rights dialog), 重置密码 and 停用/启用. Every link action needs the right to edit this
// function, checked when it runs.
class TfrmPerson : public TfrmBasePersonGrid {
    Q_OBJECT
public:
    static constexpr int kRightsColumn = -11;
    static constexpr int kPasswordColumn = -12;
    static constexpr int kDisableColumn = -13;

    explicit TfrmPerson(QWidget* owner = nullptr);

    void ApplyRights() override;
    void Query(int mode) override;
    void UpdateSysUserButton() override;

    void btnSetSysUserClick();
    void vtButton1Click();
    // The link columns' actions on the focused row (by the column's tag).
    void grdEditCellClick(int columnTag);
    void OpenRights();
    void ResetPassword();
    void ToggleDisabled();

    // The dialogs the links open; tests replace them.
    std::function<void(const QString& userId)> ShowRightsDialog;
    std::function<void(const QString& userId, const QString& userName)> ShowResetDialog;
    std::function<void()> NewDeptDialog;

    TdmlPerson_D* dml = nullptr;
    TdlgPersonEdit* dlgEdit = nullptr;
    QPushButton* btnSetSysUser = nullptr;
    QPushButton* vtButton1 = nullptr;

private:
    bool MayRunLinks();
};
