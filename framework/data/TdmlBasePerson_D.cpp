/*
 * Edits the company's PERSON rows, joined to Dept for the department name, and keeps each person's
 * UserRight and UserParam rows in step. Field changes on qryClientData normalise the ID, fill the
 * mnemonic code and look up the department name. New and copied rows get fixed defaults and
 * creator stamps. A post applies the row and writes any missing rights and switches in one
 * transaction; deletes are vetoed for the signed-in user and for the last manager. Static helpers
 * hash, set and check passwords, decide who may reset one, and supply the query screen's field
 * list and pick-list values.
 */
#include "TdmlBasePerson_D.h"

#include "AssemblyUtils.h"
#include "DbError.h"
#include "DeptUtils.h"
#include "FieldDefs.h"
#include "PasswordHash.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SpellCode.h"
#include "Transaction.h"

#include <stdexcept>

namespace {

// CompID and PERSON_ID are the key fields, so the provider locates a person by company and ID.
// Both SelectSql and QueryField follow this list; DeptName is the only column taken from D.
QVector<db::FieldDef> PersonFields() {
    using namespace fielddefs;
    return {
        hidden(key(def("CompID", db::FieldType::Integer, "企业号"))),
        key(text("PERSON_ID", 10, "工号", true)),
        text("PERSON_NAME", 30, "姓名", true),
        text("PERSON_SYSUSER", 1, "系统用户"),
        text("PERSON_CYM", 30, "曾用名"),
        text("PERSON_SFZH", 18, "身份证号"),
        date("PERSON_CSRQ", "出生日期"),
        text("PERSON_SEX", 2, "性别"),
        text("PERSON_HKXZ", 8, "户口性质"),
        text("PERSON_BYZK", 1, "兵役状况"),
        text("PERSON_CSD", 30, "出生地"),
        text("PERSON_MZ", 10, "民族"),
        text("PERSON_JG", 20, "籍贯"),
        text("PERSON_HYZK", 1, "婚姻状况"),
        text("PERSON_ZZMM", 10, "政治面貌"),
        text("PERSON_RZBM", 10, "任职部门"),
        text("PERSON_RZGW", 10, "任职岗位"),
        text("PERSON_ZW", 20, "职务"),
        number("PERSON_HYGZJL", "行业工作经历"),
        text("PERSON_YGXS", 10, "用工形式"),
        text("PERSON_GZZT", 10, "工作状态"),
        date("PERSON_CJGZRQ", "参加工作日期"),
        date("PERSON_JBDWRQ", "进本单位日期"),
        date("PERSON_QDRQ", "签订日期"),
        date("PERSON_ZZRQ", "终止日期"),
        text("PERSON_ZGXL", 10, "最高学历"),
        text("PERSON_XW", 10, "学位"),
        text("PERSON_BYXX", 30, "毕业学校"),
        date("PERSON_BYRQ", "毕业日期"),
        text("PERSON_ZY", 30, "专业"),
        text("PERSON_ZC", 30, "职称"),
        text("PERSON_ZCDJ", 20, "职称等级"),
        date("PERSON_PYRQ", "聘用日期"),
        text("PERSON_JZDD", 50, "居住地点"),
        text("PERSON_HJ", 20, "户籍"),
        text("PERSON_JTDH", 15, "家庭电话"),
        text("PERSON_PHONE", 11, "手机"),
        text("PERSON_EMAIL", 30, "电子邮件"),
        text("PERSON_YH", 30, "银行"),
        text("PERSON_ZH", 20, "账号"),
        text("PERSON_ZJM", 30, "助记码"),
        text("PERSON_CREATORID", 10, "登记人工号"),
        text("PERSON_CREATOR", 30, "登记人"),
        dateTime("PERSON_CREATETIME", "登记时间"),
        text("PERSON_PASSWORD", 128, "密码"),
        text("PERSON_TY", 1, "停用"),
        text("PERSON_ISMANAGER", 1, "管理员"),
        text("PERSON_MEMO", 250, "备注"),
        // Read through the join with Dept; never written.
        joined(text("DeptName", 50, "任职部门名称"), "D.DeptName"),
    };
}

const QString kYes = QStringLiteral("Y");

} // namespace

TdmlBasePerson_D::TdmlBasePerson_D(QObject* owner) : TdmlBaseDBExp(owner) {
    // Updates go to PERSON alone; the joined DeptName is only read.
    DataSetProvider.setUpdateTable(QStringLiteral("PERSON"));
    qryClientData->setFieldDefs(PersonFields());
    // The appended " AND 1<>1" makes the initial query return no rows until a descendant sets or
    // reopens real SQL.
    qryData().setSql(SelectSql() + QStringLiteral(" AND 1<>1"));
    // Every field change of qryClientData reaches FieldChanged, including the changes FieldChanged
    // itself writes.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlBasePerson_D::FieldChanged);
}

QString TdmlBasePerson_D::SelectSql() const {
    // The LEFT JOIN keeps persons whose department code matches no Dept row; their DeptName is
    // null.
    return QStringLiteral("SELECT ") + fielddefs::SelectList(PersonFields(), QStringLiteral("P")) +
           QStringLiteral(
               R"( FROM PERSON P
                   LEFT JOIN Dept D ON D.CompID = P.CompID AND D.DeptID = P.PERSON_RZBM
                   WHERE P.CompID = :CompID)");
}

QString TdmlBasePerson_D::NormaliseUserID(const QString& text) {
    QString out = text;
    // Only ASCII a to z are raised; other characters pass unchanged, so "ab-1é" becomes "AB-1é".
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

QString TdmlBasePerson_D::PasswordValue(const QString& password) {
    // An empty password is refused before hashing rather than stored as the hash of nothing.
    if (password.isEmpty())
        throw std::invalid_argument(kEmptyPassword);
    return PasswordHash::Make(password);
}

const QStringList& TdmlBasePerson_D::SwitchColumns() {
    static const QStringList columns = {QStringLiteral("CanWXBind"),    QStringLiteral("CanSeeDept"),
                                        QStringLiteral("CanSeeCost"),   QStringLiteral("CanStopCard"),
                                        QStringLiteral("CanEraseCard"), QStringLiteral("CanTransferCard"),
                                        QStringLiteral("CanShareCar"),  QStringLiteral("CanCheckOut"),
                                        QStringLiteral("CanRPayMent"),  QStringLiteral("CanRCheckOut")};
    return columns;
}

// CanWXBind starts as "Y" and CanSeeDept starts empty; every other switch column starts as "N".
QString TdmlBasePerson_D::DefaultSwitch(const QString& column) {
    if (column == QLatin1String("CanWXBind"))
        return kYes;
    if (column == QLatin1String("CanSeeDept"))
        return QString();
    return QStringLiteral("N");
}

// Runs on the caller's connection without its own transaction, so it joins whatever transaction is
// open. Each table is checked separately, and an existing row set is left untouched.
void TdmlBasePerson_D::WriteRightsAndParams(db::Connection& conn, int compId, const QString& personId) {
    db::Query rights(
        conn, QStringLiteral("SELECT COUNT(*) FROM UserRight WHERE CompID = :CompID AND UserID = :UserID"));
    rights.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId);
    // A person without rights gets a copy of the template rows stored under CompID 0 and UserID
    // '0'.
    if (rights.scalar().toInt() == 0) {
        db::Query copy(
            conn, QStringLiteral(R"(INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort,
                    CanUse, CanInsert, CanEdit, CanDelete, CanExport, CanPrint)
                SELECT :CompID, :UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit,
                    CanDelete, CanExport, CanPrint
                FROM UserRight
                WHERE CompID = 0 AND UserID = '0')"));
        copy.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId).exec();
    }
    db::Query params(
        conn, QStringLiteral("SELECT COUNT(*) FROM UserParam WHERE CompID = :CompID AND UserID = :UserID"));
    params.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId);
    if (params.scalar().toInt() == 0) {
        // The column list and the parameter list are both built from SwitchColumns, so each
        // :Column placeholder pairs with its column in the same order.
        QStringList values;
        for (const QString& column : SwitchColumns())
            values << QLatin1Char(':') + column;
        db::Query insert(
            conn, QStringLiteral(R"(INSERT INTO UserParam (CompID, UserID, %1)
                VALUES (:CompID, :UserID, %2))")
                      .arg(SwitchColumns().join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        insert.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId);
        for (const QString& column : SwitchColumns())
            insert.bind(column, DefaultSwitch(column));
        insert.exec();
    }
}

void TdmlBasePerson_D::DeleteRightsAndParams(db::Connection& conn, int compId, const QString& personId) {
    // The table name comes from this fixed pair only; company and person are bound as parameters.
    for (const char* table : {"UserRight", "UserParam"}) {
        db::Query del(conn, QStringLiteral("DELETE FROM %1 WHERE CompID = :CompID AND UserID = :UserID")
                                .arg(QLatin1String(table)));
        del.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId).exec();
    }
}

void TdmlBasePerson_D::RestoreDefaultRights(db::Connection& conn, int compId, const QString& personId) {
    // Delete then write inside one transaction: the person ends with a fresh copy of the template
    // rights and default switches, and commit is reached only when both steps succeed.
    db::Transaction transaction(conn);
    DeleteRightsAndParams(conn, compId, personId);
    WriteRightsAndParams(conn, compId, personId);
    transaction.commit();
}

void TdmlBasePerson_D::SetPassword(db::Connection& conn, int compId, const QString& personId,
                                   const QString& password) {
    // Hashed before the update, so an empty password throws before anything is written.
    const QString value = PasswordValue(password);
    db::Query update(conn, QStringLiteral(R"(UPDATE PERSON SET PERSON_PASSWORD = :PWD
        WHERE CompID = :pCompID AND PERSON_ID = :pID)"));
    update.bind(QStringLiteral("PWD"), value)
        .bind(QStringLiteral("pCompID"), compId)
        .bind(QStringLiteral("pID"), personId)
        .exec();
    // Zero rows means no such person in that company; the error names the ID.
    if (update.numRowsAffected() != 1)
        throw db::Error(QStringLiteral("用户【%1】不存在！").arg(personId));
}

bool TdmlBasePerson_D::CheckPassword(db::Connection& conn, int compId, const QString& personId,
                                     const QString& password) {
    // COALESCE turns a null password into an empty text before it reaches PasswordHash::Verify.
    db::Query q(conn, QStringLiteral(R"(SELECT COALESCE(PERSON_PASSWORD, '')
        FROM PERSON
        WHERE CompID = :CompID AND PERSON_ID = :ID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("ID"), personId);
    return PasswordHash::Verify(q.scalar().toString(), personId, password);
}

QString TdmlBasePerson_D::ResetPasswordRefusal(db::Connection& conn, int compId, const QString& personId,
                                               bool byManager, bool mayEditUsers) {
    // An empty result allows the reset. A manager may always reset; anyone else needs the
    // user-editing right and may not reset a manager's password.
    if (byManager)
        return {};
    if (!mayEditUsers)
        return QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！");
    if (IsPersonManager(conn, compId, personId))
        return QStringLiteral("只有系统管理员才可以重置系统管理员的密码！");
    return {};
}

QString TdmlBasePerson_D::CurrentName() const {
    return qryClientData->value(QStringLiteral("PERSON_NAME")).toString().trimmed();
}

void TdmlBasePerson_D::FieldChanged(db::Field* field) {
    if (!field || !qryClientData->isEditing())
        return;
    const QString& name = field->fieldName();
    // The ID is rewritten only when uppercasing changed it; if setValue raises fieldChanged again,
    // the second pass finds the text equal and stops.
    if (name.compare(QLatin1String("PERSON_ID"), Qt::CaseInsensitive) == 0) {
        const QString upper = NormaliseUserID(field->asString());
        if (upper != field->asString())
            qryClientData->setValue(QStringLiteral("PERSON_ID"), upper);
    } else if (name.compare(QLatin1String("PERSON_NAME"), Qt::CaseInsensitive) == 0) {
        // Each name change recomputes the mnemonic code, overwriting any code typed earlier.
        qryClientData->setValue(QStringLiteral("PERSON_ZJM"), MakeSpellCode(field->asString()).toUpper());
    } else if (name.compare(QLatin1String("PERSON_RZBM"), Qt::CaseInsensitive) == 0 && !SettingDefaults) {
        QString deptName;
        if (Connection)
            deptName = GetDeptName(*Connection, GetCompID(), field->asString().trimmed());
        qryClientData->setValue(QStringLiteral("DeptName"), deptName);
    }
}

void TdmlBasePerson_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    // SettingDefaults is raised only around the default values, so FieldChanged does no department
    // lookup for the default department.
    SettingDefaults = true;
    // One server time serves the creation stamp and both dates, so they agree.
    const QDateTime now = GetServerDateTime();
    auto set = [&](const char* field, const QVariant& value) {
        dataSet.setValue(QLatin1String(field), value);
    };
    set("PERSON_SYSUSER", NewRowSysUser);
    set("PERSON_TY", QStringLiteral("N"));
    set("PERSON_CREATORID", GetUserID());
    set("PERSON_CREATOR", GetUserName());
    set("PERSON_CREATETIME", now);
    set("PERSON_RZBM", CurrentDeptID);
    set("DeptName", CurrentDeptName);
    set("CompID", GetCompID());
    set("PERSON_SEX", QStringLiteral("男"));
    set("PERSON_MZ", QStringLiteral("汉族"));
    set("PERSON_ZZMM", QStringLiteral("普通公民"));
    set("PERSON_JBDWRQ", now.date());
    set("PERSON_QDRQ", now.date());
    set("PERSON_HKXZ", QStringLiteral("农业户口"));
    set("PERSON_ISMANAGER", QStringLiteral("N"));
    SettingDefaults = false;
    // The base handler runs after the defaults, so its values win for any field both write.
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
}

void TdmlBasePerson_D::qryClientDataAfterInsert(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterInsert(dataSet);
    // Only a copy insert needs this: the copied values would otherwise carry the source person's
    // system-user flag, password, manager flag and creator stamp.
    if (!Copying)
        return;
    dataSet.setValue(QStringLiteral("PERSON_SYSUSER"), NewRowSysUser);
    dataSet.setValue(QStringLiteral("PERSON_PASSWORD"), QVariant());
    dataSet.setValue(QStringLiteral("PERSON_ISMANAGER"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("PERSON_CREATORID"), GetUserID());
    dataSet.setValue(QStringLiteral("PERSON_CREATOR"), GetUserName());
    dataSet.setValue(QStringLiteral("PERSON_CREATETIME"), GetServerDateTime());
}

const QStringList& TdmlBasePerson_D::PoliticalStatuses() {
    static const QStringList values =
        QStringLiteral(
            "普通公民,中共党员,中共预备党员,共青团员,民革党员,民盟盟员,民建会员,民进会员,农工党党员,"
            "致公党党员,九三学社社员,台盟盟员,无党派人士")
            .split(QLatin1Char(','));
    return values;
}

const QStringList& TdmlBasePerson_D::Educations() {
    static const QStringList values =
        QStringLiteral("小学,初中,技校,中专,高中,大专,本科,硕士,博士,博士后").split(QLatin1Char(','));
    return values;
}

void TdmlBasePerson_D::QueryField(QString& fieldName, bool& include, bool& isPickList) {
    // Strips any table prefix, so "P.PERSON_SEX" and "PERSON_SEX" are treated alike.
    const int dot = fieldName.lastIndexOf(QLatin1Char('.'));
    const QString bare = dot < 0 ? fieldName : fieldName.mid(dot + 1);
    if (bare.compare(QLatin1String("CompID"), Qt::CaseInsensitive) == 0 ||
        bare.compare(QLatin1String("PERSON_PASSWORD"), Qt::CaseInsensitive) == 0) {
        // CompID and the password are kept off the query screen. include is only ever set false
        // and isPickList only ever set true; otherwise the caller's values stand.
        include = false;
        return;
    }
    // The list joins Dept: every column is named by its table.
    fieldName = (bare.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0 ? QStringLiteral("D.")
                                                                                   : QStringLiteral("P.")) +
                bare;
    static const QStringList pickLists{"PERSON_SEX",  "PERSON_HKXZ", "PERSON_ZZMM", "PERSON_RZBM",
                                       "PERSON_RZGW", "PERSON_GZZT", "PERSON_ZGXL"};
    // These fields get their choices from QueryFieldValues.
    if (pickLists.contains(bare, Qt::CaseInsensitive))
        isPickList = true;
}

void TdmlBasePerson_D::QueryFieldValues(db::Connection* conn, int compId, const QString& fieldName,
                                        QStringList& values, QStringList& items) {
    const int dot = fieldName.lastIndexOf(QLatin1Char('.'));
    // Compared uppercased, so the field name's case does not matter.
    const QString bare = (dot < 0 ? fieldName : fieldName.mid(dot + 1)).toUpper();
    auto fixed = [&](const QStringList& list) {
        values = list;
        items = list;
    };
    // Sex, household type, political status and education come from fixed lists that need no
    // connection; the other fields need one and are left as they were without it.
    if (bare == QLatin1String("PERSON_SEX"))
        fixed({QStringLiteral("男"), QStringLiteral("女")});
    else if (bare == QLatin1String("PERSON_HKXZ"))
        fixed({QStringLiteral("农业户口"), QStringLiteral("非农户口")});
    else if (bare == QLatin1String("PERSON_ZZMM"))
        fixed(PoliticalStatuses());
    else if (bare == QLatin1String("PERSON_ZGXL"))
        fixed(Educations());
    else if (conn) {
        QVariantMap params{{QStringLiteral("CompID"), compId}};
        if (bare == QLatin1String("PERSON_RZBM")) {
            // Departments are offered from Dept of the same company, ordered by DeptID.
            FillStringLists(
                *conn,
                QStringLiteral("SELECT DeptID, DeptName FROM Dept WHERE CompID = :CompID ORDER BY DeptID"),
                &values, &items, params);
        } else if (bare == QLatin1String("PERSON_RZGW") || bare == QLatin1String("PERSON_GZZT")) {
            params.insert(QStringLiteral("SortName"), bare == QLatin1String("PERSON_RZGW")
                                                          ? QStringLiteral("员工-任职岗位")
                                                          : QStringLiteral("员工-工作状态"));
            // Only entries of the matching dictionary sort that are not disabled are offered; a
            // null Disabled counts as enabled.
            FillStringLists(*conn, QStringLiteral(R"(SELECT DictContent
                    FROM Dict
                    WHERE CompID = :CompID AND SortName = :SortName AND COALESCE(Disabled, 'N') <> 'Y'
                    ORDER BY OrderNum, DictID)"),
                            &values, &items, params);
            // Both lists are made equal, so the value stored is the text shown.
            values = items;
        }
    }
}

bool TdmlBasePerson_D::ValidateBeforePost() {
    // The base check of required fields runs first; the department check follows only when it
    // passes.
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    if (qryClientData->value(QStringLiteral("PERSON_RZBM")).toString().trimmed().isEmpty()) {
        // Without a message form to take the field error, the same text is handed over as a
        // refusal instead; either way the post stops.
        if (!SendFieldError(*qryClientData, QStringLiteral("PERSON_RZBM"), QString::fromUtf8(kNoDept)))
            Refuse(TRuleOutcome::Refusal(QString::fromUtf8(kNoDept)));
        return false;
    }
    return true;
}

void TdmlBasePerson_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    // Without a connection there is no transaction to open, and the base handler runs alone.
    if (!Connection) {
        TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
        return;
    }
    const QString personId = dataSet.value(QStringLiteral("PERSON_ID")).toString().trimmed();
    try {
        db::Transaction transaction(*Connection);
        // The base apply and the rights rows share one transaction, so a new person is never left
        // saved without rights. For an existing person, the count checks make WriteRightsAndParams
        // write nothing.
        TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
        WriteRightsAndParams(*Connection, GetCompID(), personId);
        transaction.commit();
    } catch (const db::Abort&) {
        // An abort passes on without reopening the row.
        throw;
    } catch (...) {
        // Nothing was written; the row stays in edit for another try or a cancel.
        if (!dataSet.isEditing())
            dataSet.edit();
        throw;
    }
}

bool TdmlBasePerson_D::CanDelete() {
    if (!TdmlBaseDBExp::CanDelete())
        return false;
    // The signed-in user is compared trimmed and case-insensitively, so "adm" matches "ADM ".
    const QString personId = qryClientData->value(QStringLiteral("PERSON_ID")).toString().trimmed();
    if (personId.compare(GetUserID().trimmed(), Qt::CaseInsensitive) == 0) {
        Refuse(TRuleOutcome::Refusal(QString::fromUtf8(kSignedInUser)));
        return false;
    }
    // Only a manager being deleted needs the count; without a connection this check is skipped.
    if (Connection && qryClientData->value(QStringLiteral("PERSON_ISMANAGER")).toString().trimmed() == kYes) {
        db::Query others(*Connection, QStringLiteral(R"(SELECT COUNT(*)
            FROM PERSON
            WHERE CompID = :CompID AND PERSON_ISMANAGER = 'Y' AND PERSON_ID <> :ID)"));
        others.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("ID"), personId);
        // No other manager in the company means this is the last one, and the delete is refused in
        // the name of the current person.
        if (others.scalar().toInt() == 0) {
            Refuse(TRuleOutcome::Refusal(db::lastManagerError(CurrentName()).text()));
            return false;
        }
    }
    return true;
}

void TdmlBasePerson_D::qryClientDataBeforeDelete(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataBeforeDelete(dataSet);
    // Kept because after the delete the current row is another person, and a reconcile error on
    // the delete must name the deleted one.
    m_deletingName = CurrentName();
}

void TdmlBasePerson_D::qryClientDataAfterDelete(db::ClientDataSet& dataSet) {
    try {
        // The person's rights and switches go with it in the database.
        TdmlBaseDBExp::qryClientDataAfterDelete(dataSet);
    } catch (...) {
        // The person stays, with its rights.
        dataSet.cancelUpdates();
        throw;
    }
}

void TdmlBasePerson_D::qryClientDataReconcileError(db::ClientDataSet& dataSet, const db::Error& error,
                                                   db::UpdateKind kind, db::ReconcileAction& action) {
    // Only the last-manager error is handled here; every other error goes to the base handler.
    if (error.kind() != db::ErrorKind::LastManager) {
        TdmlBaseDBExp::qryClientDataReconcileError(dataSet, error, kind, action);
        return;
    }
    const QString name = kind == db::UpdateKind::Delete ? m_deletingName : CurrentName();
    Refuse(TRuleOutcome::Refusal(db::lastManagerError(name).text()));
    // Cancel drops the refused update, and the refusal text tells the user why.
    action = db::ReconcileAction::Cancel;
}

#include "moc_TdmlBasePerson_D.cpp"
