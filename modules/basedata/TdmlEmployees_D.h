#pragma once

#include "QueryCondition.h"
#include "TdmlBaseDBExp.h"

// The employees of the company (table PERSON) with their department names. Saving an employee
// also gives a new job number its rights (copied from the template user) and its switches, in the
// same transaction as the row; deleting one removes them with it.
//
// A new employee has no password and cannot log in. Becoming a system user needs a password
// chosen at that moment (SetSysUser); an empty password is refused.
class TdmlEmployees_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlEmployees_D(QObject* owner = nullptr);

    // The department new employees get; set from the window's tree, empty under its root.
    QString CurrentDeptID;
    QString CurrentDeptName;
    // The job number of the row being deleted.
    QString DeletingPersonID;

    // The quick filters of the list; empty members add nothing.
    struct ListFilter {
        QString DeptID;
        QString Post;
        QString Status;
        QString SearchText;
    };
    // The company's employees with the quick filters (query mode 0).
    void OpenList(const ListFilter& filter);
    // The company's employees with the query dialog's condition (query mode 1).
    void OpenWithCondition(const QueryCondition& condition);

    // Why the current employee cannot be made a system user, or cannot stop being one; empty when
    // the change may go ahead.
    QString SetSysUserRefusal() const;
    QString CancelSysUserRefusal() const;
    // Makes the current employee a system user with this password and saves the row. An empty
    // password is refused with std::invalid_argument and nothing changes.
    void SetSysUser(const QString& password);
    // Takes the system-user mark away and saves the row.
    void CancelSysUser();

    // The stored digest of a password: the user ID upper-cased as the login does (ASCII letters),
    // followed by the password.
    static QString PasswordDigest(const QString& personId, const QString& password);
    // Gives the job number the template rights and the default switches where the company has
    // none for it yet. Runs on the caller's transaction.
    static void WriteRightsAndParams(db::Connection& conn, int compId, const QString& personId);
    // Removes the job number's rights and switches in the company.
    static void DeleteRightsAndParams(db::Connection& conn, int compId, const QString& personId);

    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterInsert(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeDelete(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterDelete(db::ClientDataSet& dataSet) override;

    static constexpr const char* kNoDept = "请选择任职部门！";
    static constexpr const char* kEmptyPassword = "系统用户的密码不允许为空！";

private:
    void FieldChanged(db::Field* field);
    void OpenWhere(const QString& where, const std::function<void(db::Query&)>& bind);
    QString CurrentName() const;

    bool m_settingDefaults = false;
};
