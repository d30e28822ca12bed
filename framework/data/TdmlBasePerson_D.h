#pragma once

#include "TdmlBaseDBExp.h"

// The people of the company (table PERSON), as the users window and base data's employee windows
// keep them: one set of rules for a person and the rows that belong to a user.
// - The job number is the login's user ID: its ASCII letters are upper-cased as it is entered.
// - Saving a row gives its job number the template rights (UserRight of CompID 0, UserID '0') and
//   the default switches (UserParam) where the company has none for it yet, in the same
//   transaction as the row; the database deletes them with the row. Failures are reported, never
//   swallowed, and leave every table as it was.
// - A person that documents, commissions, work orders, bookings or visits name is not deleted (the
//   database refuses it as any row in use; 停用 is the way for a leaver), nor is the signed-in user
//   or the company's last system manager (refused in words before anything is written, and the
//   database refuses the last manager too, whoever deletes it).
// - A system user never has an empty password: a row that is a system user without a stored
//   password cannot log in (the login refuses it) until a password is set, and a password is only
//   ever stored in the salted form of PasswordHash.
class TdmlBasePerson_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlBasePerson_D(QObject* owner = nullptr);

    // The department that new rows get; set from the window's tree, empty under its root.
    QString CurrentDeptID;
    QString CurrentDeptName;

    static constexpr const char* kNoDept = "请选择任职部门！";
    static constexpr const char* kEmptyPassword = "系统用户的密码不允许为空！";
    static constexpr const char* kSignedInUser = "不能删除当前登录的用户！";

    // The user ID as the login compares it: ASCII letters upper-cased, everything else as typed.
    static QString NormaliseUserID(const QString& text);
    // The stored form of a new password (PasswordHash::Make); an empty password is refused with
    // std::invalid_argument.
    static QString PasswordValue(const QString& password);
    // Gives the job number the template rights and the default switches where the company has
    // none for it yet. Runs on the caller's transaction.
    static void WriteRightsAndParams(db::Connection& conn, int compId, const QString& personId);
    // Removes the job number's rights and switches in the company. Runs on the caller's transaction.
    static void DeleteRightsAndParams(db::Connection& conn, int compId, const QString& personId);
    // Replaces the rights by the template copy and the switches by the default row, in one
    // transaction of its own (a savepoint inside an open one).
    static void RestoreDefaultRights(db::Connection& conn, int compId, const QString& personId);
    // Stores a new password of the person: the salted form only. An empty password is refused with
    // std::invalid_argument; a person that does not exist with db::Error.
    static void SetPassword(db::Connection& conn, int compId, const QString& personId,
                            const QString& password);
    // Whether the password is the person's stored one (PasswordHash::Verify); false without a row.
    static bool CheckPassword(db::Connection& conn, int compId, const QString& personId,
                              const QString& password);
    // Why a user may not set another user's password without the old one (empty when he may): a
    // manager always may; anyone else needs the right to edit the users function, and only a
    // manager resets a manager's password.
    static QString ResetPasswordRefusal(db::Connection& conn, int compId, const QString& personId,
                                        bool byManager, bool mayEditUsers);
    // The default switches of a new user, column by column.
    static const QStringList& SwitchColumns();
    static QString DefaultSwitch(const QString& column);

    // The SELECT of every PERSON column and the department's name, for the tenant (:CompID).
    QString SelectSql() const;

    // The query dialog's view of a list of PERSON joined with Dept: the column's name by its
    // table, whether it is offered (never the password) and whether it has a pick list; and the
    // pick list's values and texts.
    static void QueryField(QString& fieldName, bool& include, bool& isPickList);
    static void QueryFieldValues(db::Connection* conn, int compId, const QString& fieldName,
                                 QStringList& values, QStringList& items);
    static const QStringList& PoliticalStatuses();
    static const QStringList& Educations();

    bool ValidateBeforePost() override;
    // Refuses the signed-in user and the company's last system manager in words.
    bool CanDelete() override;
    // A new row: the defaults of a person of the current department, registered now by this user;
    // a system user when NewRowSysUser is 'Y'.
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    // A copy is a new person: registered now, by this user, without the original's password or
    // manager mark.
    void qryClientDataAfterInsert(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeDelete(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterDelete(db::ClientDataSet& dataSet) override;
    // The database's refusal of the last manager, in the words of CanDelete's; the row comes back.
    void qryClientDataReconcileError(db::ClientDataSet& dataSet, const db::Error& error, db::UpdateKind kind,
                                     db::ReconcileAction& action) override;

protected:
    QString CurrentName() const;
    // PERSON_SYSUSER of new rows and copies.
    QString NewRowSysUser = QStringLiteral("N");
    // True while new-record defaults are written (the department's name is not looked up then).
    bool SettingDefaults = false;

private:
    void FieldChanged(db::Field* field);

    // The name of the person being deleted, for the database's refusal.
    QString m_deletingName;
};
