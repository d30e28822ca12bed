/*
 * Maintains the company's dictionary entries through one select whose WHERE ends on CompID, so
 * Open can add sort and query-dialog clauses. New rows take the next id, CurrentSort and the
 * company. Saving checks that the content is unique within its sort and upper-cases the spell
 * code. After each save or delete, the row's sort is announced through DictChangeNotifier,
 * deferred to commit time while a transaction is open.
 */
#include "TdmlDict_D.h"

#include "AssemblyUtils.h"
#include "BasisDataUtils.h"
#include "Connection.h"
#include "DictChangeNotifier.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "Query.h"

namespace {

using namespace fielddefs;

// The entries' columns in the order the list shows them.
QVector<db::FieldDef> DictFields() {
    // Used both as the field definitions and as the select list; the creation stamp maps to the
    // column CreatTime.
    return QVector<db::FieldDef>{compId(),
                                 id("DictID", "编码", true),
                                 text("SortName", 30, "字典类别", true),
                                 text("DictContent", 50, "字典内容", true),
                                 number("DictValue", "字典值"),
                                 text("SpellCode", 50, "助记码"),
                                 number("OrderNum", "排序")} +
           StampFieldDefs({.updateTime = "变更日期", .createTimeColumn = "CreatTime"});
}

const QString kDictSelect = QStringLiteral("SELECT ") + SelectList(DictFields()) +
                            QStringLiteral(" FROM Dict WHERE CompID = :CompID");

} // namespace

TdmlDict_D::TdmlDict_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlDict_D"));
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    qryClientData->setFieldDefs(DictFields());
    // The condition 1<>1 keeps the set empty until Query or OpenEmpty supplies a real filter.
    qryData().setSql(kDictSelect + QStringLiteral(" AND 1<>1"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlDict_D::OnFieldChanged);
}

void TdmlDict_D::Open(const QString& where, const QString& sortName, const QueryCondition& condition) {
    qryClientData->close();
    // The condition's text is joined with AND, and the condition binds its own parameters.
    // SortName is bound only when given, matching Query, which adds :SortName only then.
    const QString filter = condition.IsEmpty() ? where : where + QStringLiteral(" AND ") + condition.Text();
    qryData().setSql(kDictSelect + filter + QStringLiteral(" ORDER BY SortName, OrderNum, DictID"));
    condition.BindTo(qryData());
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!sortName.isEmpty())
        qryData().bind(QStringLiteral("SortName"), sortName);
    qryClientData->open();
}

void TdmlDict_D::Query(const QString& sortName, const QueryCondition& condition) {
    Open(sortName.isEmpty() ? QString() : QStringLiteral(" AND SortName = :SortName"), sortName, condition);
}

void TdmlDict_D::OpenEmpty() {
    Open(QStringLiteral(" AND 1<>1"), QString());
}

bool TdmlDict_D::CanInsert() {
    if (!TdmlBaseDBExp::CanInsert())
        return false;
    if (CurrentSort.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("请先在左边树中选择具体字典类别，然后再新增!")));
        return false;
    }
    return true;
}

bool TdmlDict_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    db::ClientDataSet& ds = *qryClientData;
    const QString sort = ds.value(QStringLiteral("SortName")).toString();
    const QString content = ds.value(QStringLiteral("DictContent")).toString();
    // The uniqueness query runs for new rows and when sort or content changed. Saving an existing
    // entry with only other edits, such as OrderNum, is therefore not refused as a duplicate of
    // itself.
    const bool inserting = ds.state() == db::DataSetState::Insert;
    const bool changed = ds.fieldByName(QStringLiteral("SortName")).oldValue().toString() != sort ||
                         ds.fieldByName(QStringLiteral("DictContent")).oldValue().toString() != content;
    if ((inserting || changed) && Connection && DictEntryExists(*Connection, GetCompID(), sort, content)) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("字典内容【%1】已存在，记录无法保存！").arg(content)));
        return false;
    }
    return true;
}

void TdmlDict_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    // Without a connection the row gets no DictID.
    if (Connection)
        dataSet.setValue(QStringLiteral("DictID"), NextID(*Connection, GetCompID(), QStringLiteral("Dict")));
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("SortName"), CurrentSort);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
}

void TdmlDict_D::qryClientDataBeforePost(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataBeforePost(dataSet);
    const QString code = dataSet.value(QStringLiteral("SpellCode")).toString();
    // This upper-cases a spell code typed by hand, since OnFieldChanged only sets SpellCode from
    // DictContent.
    if (code != code.toUpper())
        dataSet.setValue(QStringLiteral("SpellCode"), code.toUpper());
}

void TdmlDict_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    // The sort is read before the base hook runs and then names which listeners to tell.
    const QString sort = dataSet.value(QStringLiteral("SortName")).toString();
    TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
    NotifySaved(sort);
}

void TdmlDict_D::qryClientDataBeforeDelete(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataBeforeDelete(dataSet);
    // Kept here because after the delete the row, and with it its sort, is no longer current.
    deletingSort_ = dataSet.value(QStringLiteral("SortName")).toString();
}

void TdmlDict_D::qryClientDataAfterDelete(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterDelete(dataSet);
    NotifySaved(deletingSort_);
}

void TdmlDict_D::NotifySaved(const QString& sortName) {
    // While a transaction is open, the notice waits until commit, so listeners never reread data
    // that could still be rolled back.
    if (Connection && Connection->inTransaction())
        Connection->afterCommit([sortName] { DictChangeNotifier::Notify(sortName); });
    else
        DictChangeNotifier::Notify(sortName);
}

void TdmlDict_D::OnFieldChanged(db::Field* field) {
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.isEditing())
        return;
    const QString& name = field->fieldName();
    // Field names are compared case-insensitively.
    if (name.compare(QLatin1String("DictContent"), Qt::CaseInsensitive) == 0)
        ds.setValue(QStringLiteral("SpellCode"), UpperSpellCode(field->asString()));
    else if (name.compare(QLatin1String("Disabled"), Qt::CaseInsensitive) == 0)
        ApplyDisabledChange(ds);
}

#include "moc_TdmlDict_D.cpp"
