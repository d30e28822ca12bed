#include "TdmlWorkService_D.h"

#include "BasisUtils.h"
#include "MessageBoxes.h"

namespace {

const QString kSelect =
    QStringLiteral("SELECT CompID, ServiceID, ServiceName, ServiceType, ManHour, BonusPrice, SettlementPice, "
                   "WageService, SpellCode, Disabled, DisabledTime, Memo, Creator, CreateTime, Updater, "
                   "UpdateTime FROM WorkService WHERE CompID = :CompID");

const QString kMoney = QStringLiteral("#,##0.00");

bool is(const db::Field& field, const char* name) {
    return field.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

TdmlWorkService_D::TdmlWorkService_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlWorkService_D"));
    qryClientData->setObjectName(QStringLiteral("qryWorkService"));
    qryData().setSql(kSelect + QStringLiteral(" ORDER BY ServiceID"));
    qryClientData->setFieldDefs({
        {"CompID", db::FieldType::LargeInt, 0, false, {}, {}, false, true, true, false},
        {"ServiceID", db::FieldType::String, 10, true, QStringLiteral("项目编码"), {}, false, true},
        {"ServiceName", db::FieldType::String, 60, false, QStringLiteral("项目名称")},
        {"ServiceType", db::FieldType::String, 30, false, QStringLiteral("项目类别")},
        {"ManHour", db::FieldType::Float, 0, false, QStringLiteral("标准工时")},
        {"BonusPrice", db::FieldType::Float, 0, false, QStringLiteral("奖金单价"), kMoney},
        {"SettlementPice", db::FieldType::Float, 0, false, QStringLiteral("结算单价"), kMoney},
        {"WageService", db::FieldType::String, 30, false, QStringLiteral("薪金类别")},
        {"SpellCode",
         db::FieldType::String,
         60,
         false,
         QStringLiteral("助记码"),
         {},
         false,
         false,
         true,
         false},
        {"Disabled", db::FieldType::String, 1, false, QStringLiteral("停用")},
        {"DisabledTime", db::FieldType::DateTime, 0, false, QStringLiteral("停用时间")},
        {"Memo", db::FieldType::String, 250, false, QStringLiteral("备注")},
        {"Creator",
         db::FieldType::String,
         30,
         false,
         QStringLiteral("创建人"),
         {},
         false,
         false,
         true,
         false},
        {"CreateTime",
         db::FieldType::DateTime,
         0,
         false,
         QStringLiteral("创建时间"),
         {},
         false,
         false,
         true,
         false},
        {"Updater",
         db::FieldType::String,
         30,
         false,
         QStringLiteral("修改人"),
         {},
         false,
         false,
         true,
         false},
        {"UpdateTime",
         db::FieldType::DateTime,
         0,
         false,
         QStringLiteral("修改时间"),
         {},
         false,
         false,
         true,
         false},
    });
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
}

void TdmlWorkService_D::Open() {
    qryClientData->close();
    QString sql = kSelect;
    if (!CurrentClass.isEmpty())
        sql += QStringLiteral(" AND ServiceType = :ServiceType");
    qryData().setSql(sql + QStringLiteral(" ORDER BY ServiceID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!CurrentClass.isEmpty())
        qryData().bind(QStringLiteral("ServiceType"), CurrentClass);
    qryClientData->open();
}

bool TdmlWorkService_D::CanAddToCurrentClass() {
    if (CurrentClass.isEmpty()) {
        ShowInfoBox(QStringLiteral("必须先在左边树中选择施工项目类别，然后才可以新增施工项目！"));
        return false;
    }
    if (Connection &&
        IsDictEntryDisabled(*Connection, GetCompID(), QString::fromUtf8(ClassSort), CurrentClass)) {
        ShowInfoBox(QStringLiteral("【%1】项目类别已经停用，不允许新增记录！").arg(CurrentClass));
        return false;
    }
    return true;
}

bool TdmlWorkService_D::AutoNumber() {
    if (!qryClientData->isEditing() || !Connection)
        return false;
    db::Field& code = qryClientData->fieldByName(QStringLiteral("ServiceID"));
    if (!code.asString().trimmed().isEmpty())
        return false;
    code.setValue(NextCode(*Connection, GetCompID(), QStringLiteral("SG"), QStringLiteral("WorkService")));
    return true;
}

void TdmlWorkService_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    dataSet.setValue(QStringLiteral("ServiceType"), CurrentClass);
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
}

void TdmlWorkService_D::FieldChanged(db::Field& field) {
    if (!qryClientData->isEditing())
        return;
    if (is(field, "ServiceName"))
        qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
    else if (is(field, "Disabled"))
        ApplyDisabledChange(*qryClientData);
}
