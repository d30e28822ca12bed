#include "TdmlSupplier_D.h"

#include "BasisDataUtils.h"
#include "FieldDefs.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "SearchCondition.h"

namespace {

const QString kSelect = QStringLiteral(
    "SELECT CompID, ClientID, ClientNumber, ClientName, SpellCode, ClientType, ClientSort, ClientStyle, "
    "Telephone, MobilePhone, Email, ZipCode, OtherContact, Address, InvoiceName, InvoiceAddress, "
    "AccountNumber, "
    "TaxNumber, Bank, Area, ClientLinker, Linker, InitSum, BeforeSum, TotalSum, RemainSum, cDefine1, "
    "cDefine2, "
    "cDefine3, cDefine4, cDefine5, cDefine6, iDefine1, iDefine2, iDefine3, iDefine4, dDefine1, dDefine2, "
    "dDefine3, dDefine4, Memo, Disabled, DisabledTime, Creator, CreateTime, Updater, UpdateTime FROM Client "
    "WHERE CompID = :CompID AND ClientType = 'S'");

const QString kMoney = QStringLiteral("#,##0.00");

bool is(const db::Field& field, const char* name) {
    return field.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

db::FieldDef text(const char* name, int size, const QString& label, bool visible = false) {
    return {
        .name = name, .type = db::FieldType::String, .size = size, .displayLabel = label, .visible = visible};
}

db::FieldDef number(const char* name, const QString& label, bool visible = false) {
    return {.name = name,
            .type = db::FieldType::Float,
            .displayLabel = label,
            .displayFormat = kMoney,
            .visible = visible};
}

db::FieldDef stamp(const char* name, const QString& label, bool visible = false) {
    return {.name = name, .type = db::FieldType::DateTime, .displayLabel = label, .visible = visible};
}

double amount(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toDouble() : 0.0;
}

} // namespace

TdmlSupplier_D::TdmlSupplier_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlSupplier_D"));
    qryClientData->setObjectName(QStringLiteral("qrySupplier"));
    qryData().setSql(kSelect + QStringLiteral(" ORDER BY ClientID"));
    db::FieldDef beforeSum = number("BeforeSum", QStringLiteral("已支付欠款"));
    beforeSum.inUpdate = false;
    QVector<db::FieldDef> defs{
        {.name = "CompID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        {.name = "ClientID",
         .type = db::FieldType::LargeInt,
         .displayLabel = QStringLiteral("供应商ID"),
         .inKey = true,
         .visible = false},
        text("ClientNumber", 10, QStringLiteral("供应商编码")),
        text("ClientName", 40, QStringLiteral("供应商名称"), true),
        text("SpellCode", 40, QStringLiteral("助记码")),
        text("ClientType", 10, QStringLiteral("类别")),
        text("ClientSort", 30, QStringLiteral("供应商分类")),
        text("ClientStyle", 30, QStringLiteral("供应商类型")),
        text("Telephone", 30, QStringLiteral("电话传真"), true),
        text("MobilePhone", 30, QStringLiteral("手机号码"), true),
        text("Email", 30, QStringLiteral("电子邮件")),
        text("ZipCode", 10, QStringLiteral("邮政编码")),
        text("OtherContact", 30, QStringLiteral("其它通讯方式")),
        text("Address", 30, QStringLiteral("通讯地址")),
        text("InvoiceName", 40, QStringLiteral("开票名称")),
        text("InvoiceAddress", 40, QStringLiteral("开票地址")),
        text("AccountNumber", 30, QStringLiteral("帐号")),
        text("TaxNumber", 30, QStringLiteral("税号")),
        text("Bank", 40, QStringLiteral("开户银行")),
        text("Area", 30, QStringLiteral("地区")),
        text("ClientLinker", 10, QStringLiteral("联系人"), true),
        text("Linker", 10, QStringLiteral("本方联系人")),
        number("InitSum", QStringLiteral("期初欠款")),
        beforeSum,
        number("TotalSum", QStringLiteral("总欠款")),
        number("RemainSum", QStringLiteral("剩余欠款"), true),
        text("cDefine1", 30, {}),
        text("cDefine2", 30, {}),
        text("cDefine3", 60, {}),
        text("cDefine4", 60, {}),
        text("cDefine5", 100, {}),
        text("cDefine6", 100, {}),
        {.name = "iDefine1", .type = db::FieldType::Float, .visible = false},
        {.name = "iDefine2", .type = db::FieldType::Float, .visible = false},
        {.name = "iDefine3", .type = db::FieldType::Float, .visible = false},
        {.name = "iDefine4", .type = db::FieldType::Float, .visible = false},
        stamp("dDefine1", {}),
        stamp("dDefine2", {}),
        stamp("dDefine3", {}),
        stamp("dDefine4", {}),
    };
    qryClientData->setFieldDefs(defs + fielddefs::StampFieldDefs({.disabledTime = "停用日期",
                                                                  .creator = "创建人",
                                                                  .createTime = "创建时间",
                                                                  .updater = "修改人",
                                                                  .updateTime = "修改时间",
                                                                  .memoFirst = true,
                                                                  .hidden = {"Memo", "Creator", "CreateTime",
                                                                             "Updater", "UpdateTime"}}));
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

void TdmlSupplier_D::Open(const QString& searchText) {
    qryClientData->close();
    QString sql = kSelect;
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    if (!searchText.isEmpty())
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    qryData().setSql(sql + QStringLiteral(" ORDER BY ClientID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!searchText.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(searchText));
    qryClientData->open();
}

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

bool TdmlSupplier_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    if (qryClientData->value(QStringLiteral("ClientNumber")).toString().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("供应商编码不允许为空！"));
        return false;
    }
    if (qryClientData->value(QStringLiteral("ClientName")).toString().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("供应商名称不允许为空！"));
        return false;
    }
    ApplyBalance();
    return true;
}

void TdmlSupplier_D::ApplyBalance() {
    db::ClientDataSet& ds = *qryClientData;
    const bool isNew =
        ds.state() == db::DataSetState::Insert ||
        (ds.state() == db::DataSetState::Edit && ds.updateStatus() == db::UpdateStatus::Inserted);
    db::Field& init = ds.fieldByName(QStringLiteral("InitSum"));
    const double newInit = amount(init.value());
    // A row that never reached the database has no stored opening debt.
    const double storedInit = isNew ? 0.0 : amount(init.oldValue());
    const double delta = newInit - storedInit;
    if (!isNew && delta == 0 && appliedInitDelta_ == 0)
        return;
    const double total = amount(ds.value(QStringLiteral("TotalSum"))) - appliedInitDelta_ + delta;
    ds.setValue(QStringLiteral("TotalSum"), total);
    ds.setValue(QStringLiteral("RemainSum"), total - amount(ds.value(QStringLiteral("BeforeSum"))));
    appliedInitDelta_ = delta;
}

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

void TdmlSupplier_D::qryClientDataBeforeEdit(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataBeforeEdit(dataSet);
    // Re-editing a row whose save failed keeps what that save already moved.
    if (dataSet.updateStatus() == db::UpdateStatus::Unmodified)
        appliedInitDelta_ = 0;
}

void TdmlSupplier_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
    appliedInitDelta_ = 0;
}

void TdmlSupplier_D::qryClientDataAfterCancel(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterCancel(dataSet);
    appliedInitDelta_ = 0;
}

void TdmlSupplier_D::FieldChanged(db::Field& field) {
    if (!qryClientData->isEditing())
        return;
    if (is(field, "ClientName"))
        qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
    else if (is(field, "Disabled"))
        ApplyDisabledChange(*qryClientData);
}
