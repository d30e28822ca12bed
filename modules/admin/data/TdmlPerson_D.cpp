/*
 * Loads the company's people, narrowed either to a department or to a query condition. It answers
 * the users window's rules from the current row's PERSON_SYSUSER, PERSON_ISMANAGER and PERSON_TY
 * flags. Each refusal method returns an empty string when the action is allowed. SetSysUser and a
 * confirmed ToggleDisabled edit and post the current row at once.
 */
#include "TdmlPerson_D.h"

#include "AssemblyUtils.h"
#include "IModuleForm.h"

namespace {

const QString kYes = QStringLiteral("Y");

QString Flag(const db::ClientDataSet* ds, const char* field) {
    // The value is trimmed, so a padded "Y " still counts as "Y".
    return ds->value(QLatin1String(field)).toString().trimmed();
}

} // namespace

TdmlPerson_D::TdmlPerson_D(QObject* owner) : TdmlBasePerson_D(owner) {
    setObjectName(QStringLiteral("dmlPerson_D"));
    // A new person is a system user from the start, without a usable password until one is set.
    NewRowSysUser = kYes;
    // Every scroll sends the form the "SetSysUser" command with false.
    qryClientData->afterScroll = [this](db::ClientDataSet&) {
        NotifyForm(nkCommand, QStringLiteral("SetSysUser"), false);
    };
}

void TdmlPerson_D::Query(int mode, const QueryCondition& condition) {
    qryClientData->close();
    QString where;
    const QString text = condition.Text();
    // Mode 0 ignores the condition and any other mode ignores CurrentDeptID; an empty condition
    // text adds no SQL, though BindTo still runs.
    if (mode != 0 && !text.isEmpty())
        where = QStringLiteral(" AND ") + text;
    else if (mode == 0 && !CurrentDeptID.isEmpty())
        where = QStringLiteral(" AND P.PERSON_RZBM = :DeptID");
    qryData().setSql(SelectSql() + where);
    // CompID is bound on every path.
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (mode != 0)
        condition.BindTo(qryData());
    else if (!CurrentDeptID.isEmpty())
        qryData().bind(QStringLiteral("DeptID"), CurrentDeptID);
    qryClientData->open();
}

bool TdmlPerson_D::IsSysUser() const {
    return Flag(qryClientData, "PERSON_SYSUSER") == kYes;
}

bool TdmlPerson_D::IsManager() const {
    return Flag(qryClientData, "PERSON_ISMANAGER") == kYes;
}

QString TdmlPerson_D::SysUserRefusal(bool set) const {
    const QString name = CurrentName();
    if (set)
        return IsSysUser() ? QStringLiteral("用户【%1】已经是系统用户，不需要重复设置!").arg(name)
                           : QString();
    // A manager gets the manager refusal before the non-system-user check is reached.
    if (IsManager())
        return QStringLiteral("用户【%1】是系统管理员，不能取消系统用户!").arg(name);
    if (!IsSysUser())
        return QStringLiteral("用户【%1】不是系统用户，不需要取消!").arg(name);
    return {};
}

void TdmlPerson_D::SetSysUser(bool on) {
    qryClientData->edit();
    qryClientData->setValue(QStringLiteral("PERSON_SYSUSER"), on ? kYes : QStringLiteral("N"));
    qryClientData->post();
}

QString TdmlPerson_D::LinkRefusal() const {
    return IsSysUser() ? QString() : QString::fromUtf8(kNotSysUser);
}

QString TdmlPerson_D::RightsRefusal(bool userIsManager, const QString& userId) const {
    if (IsManager())
        return QString::fromUtf8(kManagerRights);
    const QString personId = qryClientData->value(QStringLiteral("PERSON_ID")).toString().trimmed();
    // IDs are compared trimmed and ignoring case, and a manager may edit his own rights.
    if (!userIsManager && personId.compare(userId.trimmed(), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(kOwnRights);
    return {};
}

QString TdmlPerson_D::ResetPasswordRefusal(bool userIsManager) const {
    return IsManager() && !userIsManager ? QString::fromUtf8(kManagerPassword) : QString();
}

TRuleOutcome TdmlPerson_D::ToggleDisabled(bool confirmed) {
    if (IsManager())
        return TRuleOutcome::Refusal(QString::fromUtf8(kManagerDisable));
    // Any value other than "N", empty included, counts as disabled and flips to "N"; only "N"
    // flips to "Y".
    const bool disabled = Flag(qryClientData, "PERSON_TY") != QLatin1String("N");
    // Unconfirmed, nothing changes; the caller asks the question and calls again with confirmed
    // true.
    if (!confirmed) {
        const QString name = CurrentName();
        return TRuleOutcome::Question(disabled ? QStringLiteral("您确认要重新启用用户【%1】吗？").arg(name)
                                               : QStringLiteral("您确认要停用用户【%1】吗？").arg(name));
    }
    qryClientData->edit();
    qryClientData->setValue(QStringLiteral("PERSON_TY"), disabled ? QStringLiteral("N") : kYes);
    qryClientData->post();
    return {};
}

#include "moc_TdmlPerson_D.cpp"
