/*
 * Keeps suppliers as Client rows of type "S". Open narrows the list by a search text, and
 * AutoNumber draws a code only when the number is empty. ValidateBeforePost requires a number and
 * a name, then ApplyBalance moves TotalSum by the change in InitSum and recomputes RemainSum.
 * appliedInitDelta_ records how much the current edit has already moved TotalSum; it is reset on a
 * new record, after a post or a cancel, and when editing begins on an unmodified row, so a save
 * retried after a failure replaces the earlier adjustment rather than adding it again. A change of
 * name refreshes the spell code.
 */
#include "TdmlSupplier_D.h"

#include "BasisDataUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "SearchCondition.h"

namespace {

using namespace fielddefs;

// The suppliers' columns in the order the list shows them; the grid shows only name, telephones,
// contact and remaining debt.
QVector<db::FieldDef> SupplierFields() {
    // CompID and ClientID together form the key; ClientID is drawn from the "Client" counter when
    // a row is created.
    return QVector<db::FieldDef>{
               hidden(key(def("CompID", db::FieldType::LargeInt))),
               hidden(key(def("ClientID", db::FieldType::LargeInt, "供应商ID"))),
               hidden(text("ClientNumber", 10, "供应商编码")),
               text("ClientName", 40, "供应商名称"),
               hidden(text("SpellCode", 40, "助记码")),
               hidden(text("ClientType", 10, "类别")),
               hidden(text("ClientSort", 30, "供应商分类")),
               hidden(text("ClientStyle", 30, "供应商类型")),
               text("Telephone", 30, "电话传真"),
               text("MobilePhone", 30, "手机号码"),
               hidden(text("Email", 30, "电子邮件")),
               hidden(text("ZipCode", 10, "邮政编码")),
               hidden(text("OtherContact", 30, "其它通讯方式")),
               hidden(text("Address", 30, "通讯地址")),
               hidden(text("InvoiceName", 40, "开票名称")),
               hidden(text("InvoiceAddress", 40, "开票地址")),
               hidden(text("AccountNumber", 30, "帐号")),
               hidden(text("TaxNumber", 30, "税号")),
               hidden(text("Bank", 40, "开户银行")),
               hidden(text("Area", 30, "地区")),
               text("ClientLinker", 10, "联系人"),
               hidden(text("Linker", 10, "本方联系人")),
               hidden(amount("InitSum", "期初欠款")),
               hidden(joined(amount("BeforeSum", "已支付欠款"))),
               hidden(amount("TotalSum", "总欠款")),
               amount("RemainSum", "剩余欠款"),
               hidden(text("cDefine1", 30)),
               hidden(text("cDefine2", 30)),
               hidden(text("cDefine3", 60)),
               hidden(text("cDefine4", 60)),
               hidden(text("cDefine5", 100)),
               hidden(text("cDefine6", 100)),
               hidden(number("iDefine1")),
               hidden(number("iDefine2")),
               hidden(number("iDefine3")),
               hidden(number("iDefine4")),
               hidden(dateTime("dDefine1")),
               hidden(dateTime("dDefine2")),
               hidden(dateTime("dDefine3")),
               hidden(dateTime("dDefine4")),
           } +
           StampFieldDefs({.disabledTime = "停用日期",
                           .creator = "创建人",
                           .createTime = "创建时间",
                           .updater = "修改人",
                           .updateTime = "修改时间",
                           .memoFirst = true,
                           .hidden = {"Memo", "Creator", "CreateTime", "Updater", "UpdateTime"}});
}

// Both the list and every search stay within ClientType 'S'; new rows are given "S", so they stay
// visible after a save.
const QString kSupplierSelect = QStringLiteral("SELECT ") + SelectList(SupplierFields()) +
                                QStringLiteral(" FROM Client WHERE CompID = :CompID AND ClientType = 'S'");

} // namespace

TdmlSupplier_D::TdmlSupplier_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlSupplier_D"));
    qryClientData->setObjectName(QStringLiteral("qrySupplier"));
    qryData().setSql(kSupplierSelect + QStringLiteral(" ORDER BY ClientID"));
    qryClientData->setFieldDefs(SupplierFields());
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
}

const QStringList& TdmlSupplier_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("ClientName"), QStringLiteral("ClientLinker"),
                                     QStringLiteral("MobilePhone"), QStringLiteral("SpellCode")};
    return columns;
}

// An empty search text lists all of the company's suppliers.
void TdmlSupplier_D::Open(const QString& searchText) {
    qryClientData->close();
    QString sql = kSupplierSelect;
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    if (!searchText.isEmpty())
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    qryData().setSql(sql + QStringLiteral(" ORDER BY ClientID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!searchText.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(searchText));
    qryClientData->open();
}

// A number made only of spaces counts as empty and is filled. A counter is drawn only when the
// number is actually written.
bool TdmlSupplier_D::AutoNumber() {
    if (!qryClientData->isEditing() || !Connection)
        return false;
    db::Field& number = qryClientData->fieldByName(QStringLiteral("ClientNumber"));
    if (!number.asString().trimmed().isEmpty())
        return false;
    number.setValue(
        NextCode(*Connection, GetCompID(), QStringLiteral("GF"), QStringLiteral("SupplierNumber")));
    return true;
}

// ApplyBalance runs only after both checks pass, so a refused save leaves the totals untouched.
bool TdmlSupplier_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    if (qryClientData->value(QStringLiteral("ClientNumber")).toString().trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("供应商编码不允许为空！")));
        return false;
    }
    if (qryClientData->value(QStringLiteral("ClientName")).toString().trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("供应商名称不允许为空！")));
        return false;
    }
    ApplyBalance();
    return true;
}

// A row counts as new while it is in insert, or in edit before it has reached the database.
// Example: stored InitSum 100, TotalSum 500, BeforeSum 200; the user sets InitSum to 150, so delta
// = 50, TotalSum = 500 - 0 + 50 = 550, RemainSum = 350, and 50 is recorded. If the save fails and
// is retried with 150, TotalSum = 550 - 50 + 50 = 550, unchanged.
void TdmlSupplier_D::ApplyBalance() {
    db::ClientDataSet& ds = *qryClientData;
    const bool isNew =
        ds.state() == db::DataSetState::Insert ||
        (ds.state() == db::DataSetState::Edit && ds.updateStatus() == db::UpdateStatus::Inserted);
    db::Field& init = ds.fieldByName(QStringLiteral("InitSum"));
    const double newInit = NumberOf(init.value());
    // A row that never reached the database has no stored opening debt.
    const double storedInit = isNew ? 0.0 : NumberOf(init.oldValue());
    const double delta = newInit - storedInit;
    // An existing row with no InitSum change and nothing applied is left alone. A new row always
    // goes on, so its RemainSum is set even when InitSum is 0.
    if (!isNew && delta == 0 && appliedInitDelta_ == 0)
        return;
    const double total = NumberOf(ds.value(QStringLiteral("TotalSum"))) - appliedInitDelta_ + delta;
    ds.setValue(QStringLiteral("TotalSum"), total);
    ds.setValue(QStringLiteral("RemainSum"), total - NumberOf(ds.value(QStringLiteral("BeforeSum"))));
    appliedInitDelta_ = delta;
}

// The applied delta is cleared before the defaults are set, so a new row never inherits an
// adjustment from the row edited before it.
void TdmlSupplier_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    appliedInitDelta_ = 0;
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("ClientType"), QStringLiteral("S"));
    if (Connection)
        dataSet.setValue(QStringLiteral("ClientID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("Client")));
}

// Only an unmodified row starts from zero. A row still marked as changed from a failed save keeps
// its delta, so ApplyBalance can take that delta back out.
void TdmlSupplier_D::qryClientDataBeforeEdit(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataBeforeEdit(dataSet);
    // Re-editing a row whose save failed keeps what that save already moved.
    if (dataSet.updateStatus() == db::UpdateStatus::Unmodified)
        appliedInitDelta_ = 0;
}

// Once the row is stored, its InitSum becomes the stored value, and the next edit measures its
// change from there.
void TdmlSupplier_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
    appliedInitDelta_ = 0;
}

void TdmlSupplier_D::qryClientDataAfterCancel(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterCancel(dataSet);
    appliedInitDelta_ = 0;
}

// The spell code follows the name only during an edit. A Disabled change is handed to
// ApplyDisabledChange.
void TdmlSupplier_D::FieldChanged(db::Field& field) {
    if (!qryClientData->isEditing())
        return;
    if (field.isNamed("ClientName"))
        qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
    else if (field.isNamed("Disabled"))
        ApplyDisabledChange(*qryClientData);
}

#include "moc_TdmlSupplier_D.cpp"
