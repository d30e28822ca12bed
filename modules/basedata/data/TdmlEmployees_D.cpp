/*
 * Opens the employee list in two ways, by quick filters or by a query-dialog condition, both
 * through OpenWhere, which appends a clause to the base person select. It also makes the current
 * employee a system user with a password, or takes that back, each as a single edit and post. The
 * refusal checks tell the form beforehand whether either change may happen. The save check adds
 * one rule to the base: a system user must have a password.
 */
#include "TdmlEmployees_D.h"

#include "AssemblyUtils.h"
#include "IModuleForm.h"
#include "SearchCondition.h"

namespace {

// The yes mark compared against PERSON_SYSUSER and PERSON_ISMANAGER.
const QString kSysUserTrue = QStringLiteral("Y");

} // namespace

TdmlEmployees_D::TdmlEmployees_D(QObject* owner) : TdmlBasePerson_D(owner) {
    setObjectName(QStringLiteral("dmlEmployees_D"));
    // Every change of current row sends the form the SetSysUser command notice.
    qryClientData->afterScroll = [this](db::ClientDataSet&) {
        NotifyForm(nkCommand, QStringLiteral("SetSysUser"), false);
    };
}

void TdmlEmployees_D::OpenWhere(const QString& where, const std::function<void(db::Query&)>& bind) {
    qryClientData->close();
    // where goes between the base select and ORDER BY, so it is either empty or starts with AND.
    // CompID is bound before the caller's binds run.
    qryData().setSql(SelectSql() + where + QStringLiteral(" ORDER BY P.PERSON_ID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (bind)
        bind(qryData());
    qryClientData->open();
}

void TdmlEmployees_D::OpenList(const ListFilter& filter) {
    QString where;
    if (!filter.DeptID.isEmpty())
        where += QStringLiteral(" AND P.PERSON_RZBM = :DeptID");
    if (!filter.Post.isEmpty())
        where += QStringLiteral(" AND P.PERSON_RZGW = :Post");
    if (!filter.Status.isEmpty())
        where += QStringLiteral(" AND P.PERSON_GZZT = :Status");
    const QString search = filter.SearchText.trimmed();
    if (!search.isEmpty()) {
        // Without a connection, the search clause is built for the SQLite dialect.
        const db::Dialect dialect(Connection ? Connection->engine() : db::Engine::SQLite);
        where += QStringLiteral(" AND ") +
                 SearchCondition(dialect,
                                 {QStringLiteral("P.PERSON_ID"), QStringLiteral("P.PERSON_NAME"),
                                  QStringLiteral("P.PERSON_ZJM"), QStringLiteral("P.PERSON_PHONE")},
                                 QStringLiteral("Search"));
    }
    // Each bind runs under the same test as its clause, so no parameter is bound that the
    // statement lacks. The search pattern comes from the same trimmed text as the clause.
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
    // An empty condition adds no clause, but BindTo still runs.
    OpenWhere(text.isEmpty() ? QString() : QStringLiteral(" AND ") + text,
              [&](db::Query& q) { condition.BindTo(q); });
}

QString TdmlEmployees_D::SetSysUserRefusal() const {
    if (qryClientData->value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() == kSysUserTrue)
        return QStringLiteral("用户【%1】已经是系统用户，不需要重复设置!").arg(CurrentName());
    return {};
}

QString TdmlEmployees_D::CancelSysUserRefusal() const {
    // The administrator check comes first, so an administrator gets that reason even when not
    // marked as a system user.
    if (qryClientData->value(QStringLiteral("PERSON_ISMANAGER")).toString().trimmed() == kSysUserTrue)
        return QStringLiteral("用户【%1】是系统管理员，不能取消系统用户!").arg(CurrentName());
    if (qryClientData->value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() != kSysUserTrue)
        return QStringLiteral("用户【%1】不是系统用户，不需要取消!").arg(CurrentName());
    return {};
}

void TdmlEmployees_D::SetSysUser(const QString& password) {
    // Computed before edit(), so if it throws the row is not left in edit mode.
    const QString value = PasswordValue(password);
    qryClientData->edit();
    qryClientData->setValue(QStringLiteral("PERSON_SYSUSER"), kSysUserTrue);
    qryClientData->setValue(QStringLiteral("PERSON_PASSWORD"), value);
    qryClientData->post();
}

void TdmlEmployees_D::CancelSysUser() {
    qryClientData->edit();
    qryClientData->setValue(QStringLiteral("PERSON_SYSUSER"), QStringLiteral("N"));
    qryClientData->post();
}

bool TdmlEmployees_D::ValidateBeforePost() {
    if (!TdmlBasePerson_D::ValidateBeforePost())
        return false;
    // Logging in with an empty password is never possible: a system user needs a password digest.
    if (qryClientData->value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() == kSysUserTrue &&
        qryClientData->value(QStringLiteral("PERSON_PASSWORD")).toString().trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QString::fromUtf8(kEmptyPassword)));
        return false;
    }
    return true;
}

#include "moc_TdmlEmployees_D.cpp"
