#pragma once

#include "QueryCondition.h"
#include "TdmlBasePerson_D.h"

// The users of the company (table PERSON) for the users window (function 10001), on the rules of
// a person and a user's rows shared with base data's employees (TdmlBasePerson_D). A new person
// is a system user from the start but has no usable password until one is set (reset password);
// a copy never takes the original's password or manager mark.
//
// The refusals of the list's actions are decided here, with the texts the window shows; the
// window checks them again when the action runs.
class TdmlPerson_D : public TdmlBasePerson_D {
    Q_OBJECT
public:
    explicit TdmlPerson_D(QObject* owner = nullptr);

    // The tenant's people; with a condition (the query dialog's), else of CurrentDeptID when set.
    void Query(int mode, const QueryCondition& condition);

    bool IsSysUser() const;
    bool IsManager() const;
    // The refusal of making the current person a system user (set) or taking it away (cancel).
    QString SysUserRefusal(bool set) const;
    // Sets PERSON_SYSUSER and saves the row at once.
    void SetSysUser(bool on);
    // The refusal of the link columns: any of them on a person who is not a system user.
    QString LinkRefusal() const;
    // 权限: managers' rights are never edited; nobody but a manager edits his own rights.
    QString RightsRefusal(bool userIsManager, const QString& userId) const;
    // 重置密码: only a manager resets a manager's password.
    QString ResetPasswordRefusal(bool userIsManager) const;
    // 停用/启用 of the current row: a manager is never disabled; unconfirmed, the question; confirmed,
    // PERSON_TY flips and the row is saved at once.
    TRuleOutcome ToggleDisabled(bool confirmed = false);

    static constexpr const char* kNotSysUser = "该用户不是系统用户，无法执行此操作！";
    static constexpr const char* kManagerRights = "该用户为系统管理员,不可以设置权限！";
    static constexpr const char* kManagerDisable = "该用户为系统管理员，不允许停用！";
    static constexpr const char* kOwnRights = "您不能修改自己的权限，请与系统管理员联系！";
    static constexpr const char* kManagerPassword = "只有系统管理员才可以重置系统管理员的密码！";
};
