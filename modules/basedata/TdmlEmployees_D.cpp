/*
 * The data module behind the employee list. It defines PERSON's fields, its select statement and a
 * new row's defaults. Every open goes through OpenWhere, which always binds CompID and appends
 * filters as AND clauses. It makes an employee a system user by storing the "Y" flag and a digest
 * of the upper-cased ID plus the password; the *Refusal methods give the text that blocks either
 * change. After each post or delete it writes or removes the person's UserRight and UserParam rows
 * in one transaction with the base write. Field changes keep the spell code and the department
 * name in step.
 */
#include "TdmlEmployees_D.h"

#include "AssemblyUtils.h"
#include "DeptUtils.h"
#include "DigestPassword.h"
#include "MessageBoxes.h"
#include "SpellCode.h"
#include "contract/IModuleForm.h"
#include "data/SearchCondition.h"
#include "db/Transaction.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// "Y" is the true value for both the system-user and the manager flag. Stored values are trimmed
// before every comparison.
const QString kSysUserTrue = QStringLiteral("Y");

// The list order is the select's column order. CompID and PERSON_ID form the key.
QVector<db::FieldDef> EmployeeFields() {
    using db::FieldType;
    // Each helper sets only the name, type, label and, for text, the width in characters.
    auto text = [](const char* name, int size, const char* label) {
        return db::FieldDef{.name = QString::fromLatin1(name),
                            .type = FieldType::String,
                            .size = size,
                            .displayLabel = QString::fromUtf8(label)};
    };
    auto date = [](const char* name, const char* label) {
        return db::FieldDef{.name = QString::fromLatin1(name),
                            .type = FieldType::Date,
                            .displayLabel = QString::fromUtf8(label)};
    };
    QVector<db::FieldDef> defs{
        {.name = QStringLiteral("CompID"),
         .type = FieldType::Integer,
         .displayLabel = QStringLiteral("企业号"),
         .inKey = true,
         .visible = false},
        {.name = QStringLiteral("PERSON_ID"),
         .type = FieldType::String,
         .size = 10,
         .required = true,
         .displayLabel = QStringLiteral("工号"),
         .inKey = true},
        {.name = QStringLiteral("PERSON_NAME"),
         .type = FieldType::String,
         .size = 30,
         .required = true,
         .displayLabel = QStringLiteral("姓名")},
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
        {.name = QStringLiteral("PERSON_HYGZJL"),
         .type = FieldType::Float,
         .displayLabel = QStringLiteral("行业工作经历")},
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
        {.name = QStringLiteral("PERSON_CREATETIME"),
         .type = FieldType::DateTime,
         .displayLabel = QStringLiteral("登记时间")},
        text("PERSON_PASSWORD", 20, "密码"),
        text("PERSON_TY", 1, "停用"),
        text("PERSON_ISMANAGER", 1, "管理员"),
        text("PERSON_MEMO", 250, "备注"),
    };
    // Read through the join with Dept; never written.
    defs.append({.name = QStringLiteral("DeptName"),
                 .type = FieldType::String,
                 .size = 50,
                 .displayLabel = QStringLiteral("任职部门名称"),
                 .inUpdate = false});
    return defs;
}

// Fields with inUpdate read from P and the rest from D; only DeptName is marked false. For
// example, CompID gives "P.CompID" and DeptName gives "D.DeptName". The left join keeps employees
// whose department is missing or unknown, with DeptName null.
QString SelectSql() {
    QStringList columns;
    for (const db::FieldDef& def : EmployeeFields())
        columns << (def.inUpdate ? QStringLiteral("P.") : QStringLiteral("D.")) + def.name;
    return QStringLiteral("SELECT %1 FROM PERSON P "
                          "LEFT JOIN Dept D ON D.CompID = P.CompID AND D.DeptID = P.PERSON_RZBM "
                          "WHERE P.CompID = :CompID")
        .arg(columns.join(QStringLiteral(", ")));
}

// Only a to z change; every other character is kept. For example, "ab-é1" gives "AB-é1", where
// toUpper would also change é.
QString UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

// Runs fn inside a transaction of its own on conn (a savepoint when one is open already).
void InTransaction(db::Connection& conn, const std::function<void()>& fn) {
    // commit is reached only when fn returns normally; an exception skips it and propagates to the
    // caller.
    db::Transaction transaction(conn);
    fn();
    transaction.commit();
}

} // namespace

TdmlEmployees_D::TdmlEmployees_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlEmployees_D"));
    DataSetProvider.setUpdateTable(QStringLiteral("PERSON"));
    qryClientData->setFieldDefs(EmployeeFields());
    // " AND 1<>1" matches no row, so the data set gets its statement and fields but no data until
    // OpenWhere runs.
    qryData().setSql(SelectSql() + QStringLiteral(" AND 1<>1"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlEmployees_D::FieldChanged);
    qryClientData->afterScroll = [this](db::ClientDataSet&) {
        // Each move to another row sends the SetSysUser command to the form with false.
        NotifyForm(nkCommand, QStringLiteral("SetSysUser"), false);
    };
}

void TdmlEmployees_D::OpenWhere(const QString& where, const std::function<void(db::Query&)>& bind) {
    qryClientData->close();
    // The select already ends in "WHERE P.CompID = :CompID", so where must start with " AND" or be
    // empty.
    qryData().setSql(SelectSql() + where + QStringLiteral(" ORDER BY P.PERSON_ID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    // The callback binds whatever names where added.
    if (bind)
        bind(qryData());
    qryClientData->open();
}

void TdmlEmployees_D::OpenList(const ListFilter& filter) {
    QString where;
    // Each filter adds its clause here and binds its parameter below under the same test. Changing
    // one side without the other leaves a parameter unbound or unused.
    if (!filter.DeptID.isEmpty())
        where += QStringLiteral(" AND P.PERSON_RZBM = :DeptID");
    if (!filter.Post.isEmpty())
        where += QStringLiteral(" AND P.PERSON_RZGW = :Post");
    if (!filter.Status.isEmpty())
        where += QStringLiteral(" AND P.PERSON_GZZT = :Status");
    const QString search = filter.SearchText.trimmed();
    if (!search.isEmpty()) {
        // Without a connection the condition is written for SQLite.
        const db::Dialect dialect(Connection ? Connection->engine() : db::Engine::SQLite);
        where += QStringLiteral(" AND ") +
                 SearchCondition(dialect,
                                 {QStringLiteral("P.PERSON_ID"), QStringLiteral("P.PERSON_NAME"),
                                  QStringLiteral("P.PERSON_ZJM"), QStringLiteral("P.PERSON_PHONE")},
                                 QStringLiteral("Search"));
    }
    OpenWhere(where, [&](db::Query& q) {
        if (!filter.DeptID.isEmpty())
            q.bind(QStringLiteral("DeptID"), filter.DeptID);
        if (!filter.Post.isEmpty())
            q.bind(QStringLiteral("Post"), filter.Post);
        if (!filter.Status.isEmpty())
            q.bind(QStringLiteral("Status"), filter.Status);
        if (!search.isEmpty())
            q.bind(QStringLiteral("Search"), SearchPattern(search));
    });
}

void TdmlEmployees_D::OpenWithCondition(const QueryCondition& condition) {
    const QString text = condition.Text();
    // An empty condition adds no clause, so every employee of the company is listed.
    OpenWhere(text.isEmpty() ? QString() : QStringLiteral(" AND ") + text,
              [&](db::Query& q) { condition.BindTo(q); });
}

QString TdmlEmployees_D::CurrentName() const {
    return qryClientData->value(QStringLiteral("PERSON_NAME")).toString().trimmed();
}

QString TdmlEmployees_D::SetSysUserRefusal() const {
    // Trimming means a stored "Y " also counts as set. An empty result means the change may go
    // ahead.
    if (qryClientData->value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() == kSysUserTrue)
        return QStringLiteral("用户【%1】已经是系统用户，不需要重复设置!").arg(CurrentName());
    return {};
}

QString TdmlEmployees_D::CancelSysUserRefusal() const {
    // The manager test comes first, so a manager who is not a system user gets the manager text.
    if (qryClientData->value(QStringLiteral("PERSON_ISMANAGER")).toString().trimmed() == kSysUserTrue)
        return QStringLiteral("用户【%1】是系统管理员，不能取消系统用户!").arg(CurrentName());
    if (qryClientData->value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() != kSysUserTrue)
        return QStringLiteral("用户【%1】不是系统用户，不需要取消!").arg(CurrentName());
    return {};
}

void TdmlEmployees_D::SetSysUser(const QString& password) {
    // Nothing is edited when the password is empty.
    if (password.isEmpty())
        throw std::invalid_argument(kEmptyPassword);
    // The ID is read before edit; the digest is keyed to it, so the same password gives different
    // digests for different people.
    const QString id = qryClientData->value(QStringLiteral("PERSON_ID")).toString().trimmed();
    qryClientData->edit();
    qryClientData->setValue(QStringLiteral("PERSON_SYSUSER"), kSysUserTrue);
    qryClientData->setValue(QStringLiteral("PERSON_PASSWORD"), PasswordDigest(id, password));
    qryClientData->post();
}

void TdmlEmployees_D::CancelSysUser() {
    qryClientData->edit();
    // Only the flag is reset; the stored password digest stays in the row.
    qryClientData->setValue(QStringLiteral("PERSON_SYSUSER"), QStringLiteral("N"));
    qryClientData->post();
}

QString TdmlEmployees_D::PasswordDigest(const QString& personId, const QString& password) {
    // For example, ID " ab01 " and password "pw" are digested as "AB01pw".
    return DigestPassword(UpperAscii(personId.trimmed()) + password);
}

// Each table is filled only when the person has no rows there yet, so saving again never
// overwrites rights or parameters that already exist.
void TdmlEmployees_D::WriteRightsAndParams(db::Connection& conn, int compId, const QString& personId) {
    db::Query rights(
        conn, QStringLiteral("SELECT COUNT(*) FROM UserRight WHERE CompID = :CompID AND UserID = :UserID"));
    rights.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId);
    if (rights.scalar().toInt() == 0) {
        // Rights are copied from the template rows stored under CompID 0 and UserID '0'.
        db::Query copy(
            conn, QStringLiteral("INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, "
                                 "CanUse, CanInsert, CanEdit, CanDelete, CanExport, CanPrint) "
                                 "SELECT :CompID, :UserID, MDID, MDName, FatherMDID, Sort, CanUse, "
                                 "CanInsert, CanEdit, CanDelete, CanExport, CanPrint "
                                 "FROM UserRight WHERE CompID = 0 AND UserID = '0'"));
        copy.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId).exec();
    }
    db::Query params(
        conn, QStringLiteral("SELECT COUNT(*) FROM UserParam WHERE CompID = :CompID AND UserID = :UserID"));
    params.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId);
    if (params.scalar().toInt() == 0) {
        // The parameter row is fixed: 'Y' for CanWXBind, '' for CanSeeDept and 'N' for the rest.
        db::Query insert(conn,
                         QStringLiteral("INSERT INTO UserParam (CompID, UserID, CanWXBind, CanSeeDept, "
                                        "CanSeeCost, CanStopCard, CanEraseCard, CanTransferCard, "
                                        "CanShareCar, CanCheckOut, CanRPayMent, CanRCheckOut) VALUES "
                                        "(:CompID, :UserID, 'Y', '', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
                                        "'N')"));
        insert.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId).exec();
    }
}

void TdmlEmployees_D::DeleteRightsAndParams(db::Connection& conn, int compId, const QString& personId) {
    // Both tables are always cleared, with no count first; a person with no rows deletes nothing.
    for (const char* table : {"UserRight", "UserParam"}) {
        db::Query del(conn, QStringLiteral("DELETE FROM %1 WHERE CompID = :CompID AND UserID = :UserID")
                                .arg(QLatin1String(table)));
        del.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), personId).exec();
    }
}

bool TdmlEmployees_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    if (qryClientData->value(QStringLiteral("PERSON_RZBM")).toString().trimmed().isEmpty()) {
        // When no field error can be sent, the same text appears in a box instead. Either way the
        // post stops.
        if (!SendFieldError(*qryClientData, QStringLiteral("PERSON_RZBM"), QString::fromUtf8(kNoDept)))
            ShowInfoBox(QString::fromUtf8(kNoDept));
        return false;
    }
    // Logging in with an empty password is never possible: a system user needs a password digest.
    if (qryClientData->value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() == kSysUserTrue &&
        qryClientData->value(QStringLiteral("PERSON_PASSWORD")).toString().trimmed().isEmpty()) {
        ShowInfoBox(QString::fromUtf8(kEmptyPassword));
        return false;
    }
    return true;
}

void TdmlEmployees_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    // While the flag is set, FieldChanged skips the department lookup, because DeptName is filled
    // directly two lines later. The dates come from the server clock.
    m_settingDefaults = true;
    const QDateTime now = GetServerDateTime();
    auto set = [&](const char* field, const QVariant& value) {
        dataSet.setValue(QLatin1String(field), value);
    };
    set("PERSON_SYSUSER", QStringLiteral("N"));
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
    m_settingDefaults = false;
    // The base handler runs last, after every default here is set.
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
}

void TdmlEmployees_D::FieldChanged(db::Field* field) {
    // Changes made outside editing, such as while rows load, are ignored.
    if (!field || !qryClientData->isEditing())
        return;
    const QString& name = field->fieldName();
    if (name.compare(QLatin1String("PERSON_NAME"), Qt::CaseInsensitive) == 0) {
        // Each name change rebuilds the spell code, replacing whatever was typed into PERSON_ZJM.
        qryClientData->setValue(QStringLiteral("PERSON_ZJM"), MakeSpellCode(field->asString()).toUpper());
    } else if (name.compare(QLatin1String("PERSON_RZBM"), Qt::CaseInsensitive) == 0 && !m_settingDefaults) {
        QString deptName;
        if (Connection)
            deptName = GetDeptName(*Connection, GetCompID(), field->asString().trimmed());
        qryClientData->setValue(QStringLiteral("DeptName"), deptName);
    }
}

void TdmlEmployees_D::qryClientDataAfterInsert(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterInsert(dataSet);
    // Only copies change here; a plain insert keeps the defaults from qryClientDataNewRecord.
    if (!Copying)
        return;
    // A copy is a new person: registered now, by this user, and without the original's login.
    dataSet.setValue(QStringLiteral("PERSON_SYSUSER"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("PERSON_PASSWORD"), QVariant());
    dataSet.setValue(QStringLiteral("PERSON_ISMANAGER"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("PERSON_CREATORID"), GetUserID());
    dataSet.setValue(QStringLiteral("PERSON_CREATOR"), GetUserName());
    dataSet.setValue(QStringLiteral("PERSON_CREATETIME"), GetServerDateTime());
}

void TdmlEmployees_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    // Without a connection only the base post runs, and no rights or parameters are written.
    if (!Connection) {
        TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
        return;
    }
    const QString personId = dataSet.value(QStringLiteral("PERSON_ID")).toString().trimmed();
    try {
        InTransaction(*Connection, [&] {
            TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
            WriteRightsAndParams(*Connection, GetCompID(), personId);
        });
    } catch (const db::Abort&) {
        // db::Abort passes through unchanged, without the row going back into edit.
        throw;
    } catch (...) {
        // Nothing was written; the row stays in edit for another try or a cancel.
        if (!dataSet.isEditing())
            dataSet.edit();
        throw;
    }
}

void TdmlEmployees_D::qryClientDataBeforeDelete(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataBeforeDelete(dataSet);
    // The ID is kept now because the row is gone by the time qryClientDataAfterDelete runs.
    DeletingPersonID = dataSet.value(QStringLiteral("PERSON_ID")).toString().trimmed();
}

void TdmlEmployees_D::qryClientDataAfterDelete(db::ClientDataSet& dataSet) {
    if (!Connection) {
        TdmlBaseDBExp::qryClientDataAfterDelete(dataSet);
        return;
    }
    try {
        // The base delete and the removal of rights and parameters share one transaction.
        InTransaction(*Connection, [&] {
            TdmlBaseDBExp::qryClientDataAfterDelete(dataSet);
            DeleteRightsAndParams(*Connection, GetCompID(), DeletingPersonID);
        });
    } catch (...) {
        // The employee stays, with its rights.
        dataSet.cancelUpdates();
        throw;
    }
}
