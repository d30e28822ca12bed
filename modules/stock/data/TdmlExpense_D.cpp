/*
 * Data module for one kind of expense voucher, chosen by account type. Headers live in
 * AccountOrder and lines in AccountOrderItem, linked by CompID and OrderID. The constructor sets
 * the field lists, update tables and SQL, and opens the header set empty; Query reopens it with a
 * caller's condition. New headers and lines get their keys and defaults from the connection,
 * field-change handlers keep DeptName and each line's TotalSum in step, and SyncTotals rolls the
 * lines' SettleSum into the header. Step checks, posting and auditing pass the current OrderID to
 * shared expense-bill functions.
 */
#include "TdmlExpense_D.h"

#include "AssemblyUtils.h"
#include "DbError.h"
#include "DeptUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StateWords.h"
#include "VoucherUtils.h"

#include <QScopeGuard>

namespace {

using namespace fielddefs;

// The memo and the stamps of who wrote and changed the row, on the voucher and on its lines.
QVector<db::FieldDef> memoAndStamps() {
    return StampFieldDefs({.parts = StampSpec::Memo | StampSpec::Stamps});
}

// The trailing DeptName is read through d.DeptName, the Dept join in m_baseSql.
QVector<db::FieldDef> headerFields() {
    QVector<db::FieldDef> defs{
        key(id("CompID", "企业号")),         key(id("OrderID", "单据编号")),
        text("OrderNumber", 20, "单据编码"), def("OrderDate", db::FieldType::DateTime, "单据日期", true),
        text("OrderState", 10, "状态"),      text("AccountType", 10, "单据类型"),
        text("DeptID", 10, "门店", true),    money("SettleSum", "费用金额"),
        text("PayType1", 20, "支付方式1"),   text("PayType2", 20, "支付方式2"),
        text("PayType3", 20, "支付方式3"),   money("PayNumber1", "支付金额1"),
        money("PayNumber2", "支付金额2"),    money("PayNumber3", "支付金额3"),
        money("PayNumberSum", "支付金额")};
    defs += AuditFieldDefs();
    return defs + memoAndStamps() +
           QVector<db::FieldDef>{joined(text("DeptName", 30, "门店"), QStringLiteral("d.DeptName"))};
}

// SettleSum and TotalSum carry the same caption; LineFieldChanged copies SettleSum into TotalSum
// so the two stay equal.
QVector<db::FieldDef> lineFields() {
    const QVector<db::FieldDef> defs{
        key(id("CompID", "企业号")),    key(id("OrderItemID", "单据明细编号")),
        id("OrderID", "单据编号"),      text("Subject", 30, "费用科目", true),
        money("SettleSum", "金额"),     money("TotalSum", "金额"),
        text("IsCompleted", 1, "完成"),
    };
    return defs + memoAndStamps();
}

} // namespace

TdmlExpense_D::TdmlExpense_D(const QString& accountType, QObject* owner)
    : TdmlBaseBDODataModule(owner), m_kind(FindExpenseBillKind(accountType)) {
    // An account type with no known kind throws db::Error before any field or SQL is set up.
    if (!m_kind)
        throw db::Error(QStringLiteral("Unknown voucher kind '%1'").arg(accountType));
    qryClientData->setFieldDefs(headerFields());
    qryClientDetail->setFieldDefs(lineFields());
    DataSetProvider.setUpdateTable(QStringLiteral("AccountOrder"));
    prvDetail.setUpdateTable(QStringLiteral("AccountOrderItem"));
    GuardDocument({QStringLiteral("AccountOrder"),
                   {QStringLiteral("OrderID")},
                   {{QStringLiteral("OrderState")}, {QStringLiteral("IsCensor")}}});
    m_baseSql = QStringLiteral("SELECT ") + SelectList(headerFields(), QStringLiteral("h")) +
                QStringLiteral(R"( FROM AccountOrder h
                    LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.DeptID
                    WHERE h.CompID = :CompID AND h.AccountType = :Type)");
    // The always-false condition keeps the header set empty until Query supplies a real condition.
    qryData().setSql(m_baseSql + QStringLiteral(" AND 1 <> 1"));
    qryDetail().setSql(QStringLiteral("SELECT ") + SelectList(lineFields(), QStringLiteral("i")) +
                       QStringLiteral(R"( FROM AccountOrderItem i
                           WHERE i.CompID = :CompID AND i.OrderID = :OrderID
                           ORDER BY i.OrderItemID)"));
    // These link fields have the same names as the :OrderID and :CompID parameters of the line
    // query.
    AddLinkField(QStringLiteral("OrderID"));
    AddLinkField(QStringLiteral("CompID"));
    KeepTotalsFromLines();
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlExpense_D::HeaderFieldChanged);
    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, &TdmlExpense_D::LineFieldChanged);
}

// condition is spliced into the SQL as text inside parentheses, so it must be a valid expression
// over aliases h and d. Its parameters come in params and are bound after CompID and Type. The set
// is closed first because its SQL changes.
void TdmlExpense_D::Query(const QString& condition, const QVariantMap& params) {
    qryClientData->close();
    qryData().setSql(m_baseSql + QStringLiteral(" AND (") + condition +
                     QStringLiteral(") ORDER BY h.OrderNumber"));
    qryData().bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("Type"), m_kind->AccountType);
    qryData().bindAll(params);
    qryClientData->open();
}

void TdmlExpense_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    // Header events are off while the defaults are written, so setting DeptID starts no department
    // name lookup. The scope guard turns them back on however the function leaves.
    m_headerEventsOn = false;
    const auto restore = qScopeGuard([this] { m_headerEventsOn = true; });
    const int comp = GetCompID();
    // The voucher date is the server's date, taken from the connection when there is one.
    const QDate today = Connection ? Connection->serverNow().date() : GetServerDate();
    ds.setValue(QStringLiteral("CompID"), comp);
    // Without a connection, the record gets no OrderID and no OrderNumber.
    if (Connection) {
        ds.setValue(QStringLiteral("OrderID"), NextID(*Connection, comp, QStringLiteral("AccountOrder")));
        ds.setValue(QStringLiteral("OrderNumber"), NewBillNumber(*Connection, comp, m_kind->Prefix, today));
    }
    // The date is stored as midnight of that day.
    ds.setValue(QStringLiteral("OrderDate"), QDateTime(today, QTime(0, 0)));
    ds.setValue(QStringLiteral("AccountType"), m_kind->AccountType);
    ds.setValue(QStringLiteral("IsCensor"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("OrderState"), billstate::kInWork);
    ds.setValue(QStringLiteral("DeptID"), GetLoginDeptID());
    ds.setValue(QStringLiteral("DeptName"), GetLoginDeptName());
    // The money fields start at 0 instead of null.
    for (const char* f : {"PayNumber1", "PayNumber2", "PayNumber3", "PayNumberSum", "SettleSum"})
        ds.setValue(QLatin1String(f), 0.0);
}

void TdmlExpense_D::DetailAfterInsert(db::ClientDataSet& ds) {
    const int comp = GetCompID();
    ds.setValue(QStringLiteral("CompID"), comp);
    // The line takes the OrderID of the header record that is current at insert time; the base
    // handler runs only after these keys are set.
    ds.setValue(QStringLiteral("OrderID"), qryClientData->value(QStringLiteral("OrderID")));
    if (Connection)
        ds.setValue(QStringLiteral("OrderItemID"),
                    NextID(*Connection, comp, QStringLiteral("AccountOrderItem")));
    TdmlBaseBDODataModule::DetailAfterInsert(ds);
}

void TdmlExpense_D::HeaderFieldChanged(db::Field* field) {
    if (!m_headerEventsOn || !Connection || !field->isNamed("DeptID"))
        return;
    qryClientData->setValue(QStringLiteral("DeptName"),
                            GetDeptName(*Connection, GetCompID(), field->asString()));
}

// TotalSum is written only when it differs from SettleSum. That write raises fieldChanged again,
// but for a field not named SettleSum, so the handler stops there.
void TdmlExpense_D::LineFieldChanged(db::Field* field) {
    if (field->isNamed("SettleSum") && qryClientDetail->value(QStringLiteral("TotalSum")) != field->value())
        qryClientDetail->setValue(QStringLiteral("TotalSum"), field->value());
}

// Runs only while the header is being edited and the lines are open. With no lines the sum is null
// and the total is 0. Example: lines of 12.5 and 7.25 give 19.75, which is written to the header
// only when the held value is null or different.
void TdmlExpense_D::SyncTotals() {
    if (!qryClientData->isEditing() || !qryClientDetail->active())
        return;
    const QVariant sum = qryClientDetail->aggregate(QStringLiteral("SettleSum"), db::AggregateKind::Sum);
    const double total = sum.isNull() ? 0.0 : RoundCents(sum.toDouble());
    const QVariant held = qryClientData->value(QStringLiteral("SettleSum"));
    if (held.isNull() || held.toDouble() != total)
        qryClientData->setValue(QStringLiteral("SettleSum"), total);
}

TRuleOutcome TdmlExpense_D::StepRefusal(TExpenseStep step) const {
    const db::ClientDataSet& h = *qryClientData;
    // A closed line set counts as zero lines.
    const int lines = qryClientDetail->active() ? qryClientDetail->recordCount() : 0;
    return ExpenseStepRefusal(step, lines, h.value(QStringLiteral("OrderState")).toString(),
                              h.value(QStringLiteral("IsCensor")).toString());
}

// Needs a Connection: it is used directly for the call and for the server's time, which is passed
// as the posting time.
TPostingOutcome TdmlExpense_D::Post(const TPaymentInfo& payment) {
    return PostExpenseBill(*Connection, GetCompID(),
                           qryClientData->value(QStringLiteral("OrderID")).toLongLong(), payment,
                           GetUserName(), Connection->serverNow());
}

// Like Post, this needs a Connection, and it passes the server's time to the audit.
TPostingOutcome TdmlExpense_D::Audit() {
    return AuditExpenseBill(*Connection, GetCompID(),
                            qryClientData->value(QStringLiteral("OrderID")).toLongLong(), GetUserName(),
                            Connection->serverNow());
}

#include "moc_TdmlExpense_D.cpp"
