/*
 * Maintains the company's departments and shops, each paired with a row in the depot table. The
 * same column list feeds both the data set's field definitions and the SELECT, which left-joins
 * the parent row to show its name. Query and QueryChildren reopen the list, and new rows get
 * defaults, the current parent and a fresh depot number. ValidateBeforePost checks the parent and
 * prepares the depot insert or update in pendingDepot_. qryClientDataAfterPost runs that write
 * with the base save in one transaction, and cancelling clears it.
 */
#include "TdmlDept_D.h"

#include "AssemblyUtils.h"
#include "DeptUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "Query.h"
#include "TextUtils.h"
#include "Transaction.h"

#include <QSet>
#include <algorithm>

namespace {

using namespace fielddefs;

// The departments' columns in the table's order, then the parent's name.
QVector<db::FieldDef> DeptFields() {
    // This list serves both as the field definitions and as the select list, so both follow this
    // column order. PDeptName is read from p.DeptName of the joined parent, not from Dept d
    // itself.
    return QVector<db::FieldDef>{compId(),
                                 key(text("DeptID", 10, "门店编号", true)),
                                 text("DeptName", 30, "门店名称", true),
                                 text("SpellCode", 30, "助记码"),
                                 text("ParentID", 10, "上级门店编号"),
                                 text("IsLast", 1, "是否末级"),
                                 text("IsShop", 1, "是否门店"),
                                 text("Manager", 10, "负责人"),
                                 text("Tel", 30, "电话"),
                                 text("Address", 100, "地址"),
                                 number("Long", "经度"),
                                 number("lat", "纬度"),
                                 text("GPS", 1, "GPS显示")} +
           StampFieldDefs({.disabledTime = "停用日期", .createTime = "登记日期"}) +
           QVector<db::FieldDef>{def("DepotID", db::FieldType::LargeInt, "仓库"),
                                 joined(text("PDeptName", 30, "上级门店名称"), "p.DeptName")};
}

// The LEFT JOIN keeps departments with no parent, or whose parent is missing; their PDeptName is
// null. The text ends at the CompID condition so that callers can append AND clauses and an ORDER
// BY.
const QString kDeptSelect =
    QStringLiteral("SELECT ") + SelectList(DeptFields(), QStringLiteral("d")) + QStringLiteral(R"( FROM Dept d
                                LEFT JOIN Dept p ON p.CompID = d.CompID AND p.DeptID = d.ParentID
                                WHERE d.CompID = :CompID)");

} // namespace

TdmlDept_D::TdmlDept_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlDept_D"));
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    qryClientData->setFieldDefs(DeptFields());
    qryData().setSql(kDeptSelect + QStringLiteral(" ORDER BY d.DeptID"));
    // Saves are applied to Dept only; the depot row is written separately in
    // qryClientDataAfterPost.
    DataSetProvider.setUpdateTable(QStringLiteral("Dept"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlDept_D::OnFieldChanged);
}

void TdmlDept_D::Query() {
    QueryChildren(QString());
}

void TdmlDept_D::QueryChildren(const QString& parentId) {
    qryClientData->close();
    // The ParentID clause and its bind sit under the same condition, so an empty parentId lists
    // the whole company and leaves no unbound parameter.
    qryData().setSql(kDeptSelect +
                     (parentId.isEmpty() ? QString() : QStringLiteral(" AND d.ParentID = :ParentID")) +
                     QStringLiteral(" ORDER BY d.DeptID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!parentId.isEmpty())
        qryData().bind(QStringLiteral("ParentID"), parentId);
    qryClientData->open();
}

TRuleOutcome TdmlDept_D::ToggleDisabled(bool confirmed) {
    // The current value decides the direction: 'N' means the shop is active and will be disabled.
    // Any other value, including empty, re-enables it.
    const bool disable =
        qryClientData->value(QStringLiteral("Disabled")).toString().trimmed() == QLatin1String("N");
    if (!confirmed) {
        const QString name = qryClientData->value(QStringLiteral("DeptName")).toString().trimmed();
        return TRuleOutcome::Question(disable ? QStringLiteral("是否停用门店【%1】？").arg(name)
                                              : QStringLiteral("是否重新启用门店【%1】？").arg(name));
    }
    qryClientData->edit();
    qryClientData->setValue(QStringLiteral("Disabled"), disable ? QStringLiteral("Y") : QStringLiteral("N"));
    // This is set after Disabled, so whatever OnFieldChanged stamps when Disabled changes is
    // replaced by the server date at midnight, or cleared on enabling.
    qryClientData->setValue(QStringLiteral("DisabledTime"),
                            disable ? QVariant(QDateTime(GetServerToday(), QTime(0, 0))) : QVariant());
    qryClientData->post();
    return {};
}

QString TdmlDept_D::NextDeptID() {
    if (!Connection)
        return {};
    db::Query q(*Connection, QStringLiteral("SELECT DeptID FROM Dept WHERE CompID = :CompID"));
    q.bind(QStringLiteral("CompID"), GetCompID()).exec();
    QSet<QString> taken;
    qint64 largest = 0;
    while (q.next()) {
        const QString id = q.value(0).toString().trimmed();
        taken.insert(id);
        // Numbers compare as numbers: "01" is not above "0002".
        bool ok = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); });
        // Ids that are empty, contain a non-digit, or are too large for qint64 (toLongLong fails)
        // count as 0 and do not raise largest, but they stay in taken.
        const qint64 value = ok ? id.toLongLong(&ok) : 0;
        if (ok)
            largest = std::max(largest, value);
    }
    const auto padded = [](qint64 n) {
        const QString text = QString::number(n);
        return text.size() >= 4 ? text : PadLeft(text, 4, '0');
    };
    // Example: ids "0001", "0012" and "A7" give largest 12, next 13 and result "0013". With no
    // departments the result is "0001". Numbers of five or more digits are returned unpadded, e.g.
    // "12345".
    qint64 next = largest + 1;
    // taken holds the trimmed ids as stored, so the loop skips any candidate the company already
    // uses in exactly its padded form.
    while (taken.contains(padded(next)))
        ++next;
    return padded(next);
}

void TdmlDept_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("IsLast"), QStringLiteral("Y"));
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("GPS"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("IsShop"), QStringLiteral("Y"));
    dataSet.setValue(QStringLiteral("Creator"), GetUserName());
    dataSet.setValue(QStringLiteral("CreateTime"), GetServerDateTime());
    dataSet.setValue(QStringLiteral("ParentID"), CurrentParentID);
    // The depot number is drawn when the row is created, not when it is saved. Without a
    // connection DepotID stays unset.
    if (Connection)
        dataSet.setValue(QStringLiteral("DepotID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("Depot")));
}

void TdmlDept_D::OnFieldChanged(db::Field* field) {
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.isEditing())
        return;
    if (field->isNamed("ParentID")) {
        const QString parent = field->asString();
        // PDeptName is looked up whenever the parent changes; ValidateBeforePost relies on it
        // being empty for an unknown parent.
        ds.setValue(QStringLiteral("PDeptName"), Connection && !parent.isEmpty()
                                                     ? GetDeptName(*Connection, GetCompID(), parent)
                                                     : QString());
    } else if (field->isNamed("Disabled")) {
        // Only 'Y' stamps a time; any other value clears it.
        const bool on = field->asString() == QLatin1String("Y");
        ds.setValue(QStringLiteral("DisabledTime"), on ? QVariant(GetServerDateTime()) : QVariant());
    }
}

bool TdmlDept_D::ValidateBeforePost() {
    // Cleared first so that a refused save cannot leave a depot write from an earlier attempt for
    // qryClientDataAfterPost to run.
    pendingDepot_.reset();
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    db::ClientDataSet& ds = *qryClientData;
    // A ParentID whose lookup found no department leaves PDeptName empty, which is how an unknown
    // parent is detected here.
    if (!ds.value(QStringLiteral("ParentID")).toString().isEmpty() &&
        ds.value(QStringLiteral("PDeptName")).toString().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("上级门店不存在，请重新输入【上级门店编码】！")));
        return false;
    }
    if (!Connection)
        return true;
    // The depot row goes with the department row; the stamps are those the row has now, before
    // the base stamps this save.
    const QVariant depotId = ds.value(QStringLiteral("DepotID"));
    // Whether the depot already exists decides between insert and update. The check runs during
    // validation, so the statement is fixed before the department row is saved.
    const bool exists = RecordExists(
        *Connection, QStringLiteral("SELECT 1 FROM Depot WHERE CompID = :CompID AND DepotID = :DepotID"),
        {{QStringLiteral("CompID"), GetCompID()}, {QStringLiteral("DepotID"), depotId}});
    DepotWrite write;
    write.insert = !exists;
    write.values = {
        {QStringLiteral("CompID"), GetCompID()},
        {QStringLiteral("DepotID"), depotId},
        {QStringLiteral("DepotName"), ds.value(QStringLiteral("DeptName"))},
        {QStringLiteral("Address"), ds.value(QStringLiteral("Address"))},
        {QStringLiteral("Telephone"), ds.value(QStringLiteral("Tel"))},
        {QStringLiteral("StoreKeeper"), ds.value(QStringLiteral("Manager"))},
    };
    // An insert carries the creation stamps and an update only the change stamps, matching the two
    // statements in WriteDepot.
    if (write.insert) {
        write.values.insert(QStringLiteral("Creator"), ds.value(QStringLiteral("Creator")));
        write.values.insert(QStringLiteral("CreateTime"), ds.value(QStringLiteral("CreateTime")));
    } else {
        write.values.insert(QStringLiteral("Updater"), ds.value(QStringLiteral("Updater")));
        write.values.insert(QStringLiteral("UpdateTime"), ds.value(QStringLiteral("UpdateTime")));
    }
    pendingDepot_ = write;
    return true;
}

void TdmlDept_D::WriteDepot(const DepotWrite& write) {
    // A new depot is always written as not disabled; the update leaves Disabled and the creation
    // stamps as they are.
    const QString sql =
        write.insert
            ? QStringLiteral(
                  R"(INSERT INTO Depot (CompID, DepotID, DepotName, Address, Telephone, StoreKeeper,
                          Disabled, Creator, CreateTime)
                      VALUES (:CompID, :DepotID, :DepotName, :Address, :Telephone, :StoreKeeper, 'N',
                          :Creator, :CreateTime))")
            : QStringLiteral(
                  R"(UPDATE Depot SET DepotName = :DepotName, Address = :Address, Telephone = :Telephone,
                          StoreKeeper = :StoreKeeper, Updater = :Updater, UpdateTime = :UpdateTime
                      WHERE CompID = :CompID AND DepotID = :DepotID)");
    db::Query q(*Connection, sql);
    q.bindAll(write.values);
    q.exec();
}

void TdmlDept_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    std::optional<DepotWrite> write;
    // Swapping takes the pending write out, so it runs at most once even if this hook is entered
    // again.
    write.swap(pendingDepot_);
    if (!write || !Connection) {
        TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
        return;
    }
    // The depot write and the base after-post share one transaction; if either throws, commit is
    // not reached.
    db::Transaction transaction(*Connection);
    WriteDepot(*write);
    TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
    transaction.commit();
}

void TdmlDept_D::qryClientDataAfterCancel(db::ClientDataSet& dataSet) {
    pendingDepot_.reset();
    TdmlBaseDBExp::qryClientDataAfterCancel(dataSet);
}

void TdmlDept_D::qryClientDataReconcileError(db::ClientDataSet& dataSet, const db::Error& error,
                                             db::UpdateKind kind, db::ReconcileAction& action) {
    // Only deletes refused for a reason other than the row being in use are handled here. In-use
    // deletes and all insert or update errors keep the base handling.
    if (kind == db::UpdateKind::Delete && error.kind() != db::ErrorKind::InUse) {
        // A delete the database refused for another reason: its own message, and the delete is abandoned.
        Refuse(TRuleOutcome::Refusal(error.text()));
        action = db::ReconcileAction::Cancel;
        return;
    }
    TdmlBaseDBExp::qryClientDataReconcileError(dataSet, error, kind, action);
}

#include "moc_TdmlDept_D.cpp"
