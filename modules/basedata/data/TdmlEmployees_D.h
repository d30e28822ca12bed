#pragma once

#include "QueryCondition.h"
#include "TdmlBasePerson_D.h"

// The employees of the company (table PERSON) with their department names; the rules of a person
// and of a user's rows are those of TdmlBasePerson_D, shared with the users window.
//
// A new employee has no password and cannot log in. Becoming a system user needs a password
// chosen at that moment (SetSysUser); an empty password is refused.
class TdmlEmployees_D : public TdmlBasePerson_D {
    Q_OBJECT
public:
    explicit TdmlEmployees_D(QObject* owner = nullptr);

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

    bool ValidateBeforePost() override;

private:
    void OpenWhere(const QString& where, const std::function<void(db::Query&)>& bind);
};
