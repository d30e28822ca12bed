#include "TdmlService_D.h"

#include "BasisUtils.h"
#include "MessageBoxes.h"

namespace {

const QString kSelect = QStringLiteral(
    "SELECT CompID, ServiceID, ServiceName, ServiceType, ServicePrice, ServicePrice1, ServicePrice2, "
    "ServicePrice3, ManHour, ServiceCost, SpellCode, BonusType, BonusNumber, BonusPacksType, "
    "BonusPacksNumber, "
    "Disabled, DisabledTime, WXReserve, WXServiceName, WXServiceType, Summary, SaleInfo, Memo, Creator, "
    "CreateTime, Updater, UpdateTime FROM Service WHERE CompID = :CompID");

const QString kMoney = QStringLiteral("#,##0.00");

bool is(const db::Field& field, const char* name) {
    return field.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

TdmlService_D::TdmlService_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlService_D"));
    qryClientData->setObjectName(QStringLiteral("qryService"));
    qryData().setSql(kSelect + QStringLiteral(" ORDER BY ServiceID"));
    // Columns after WXReserve restore after it on a copy, so its change handler cannot overwrite them.
    qryClientData->setFieldDefs({
        {"CompID", db::FieldType::LargeInt, 0, false, {}, {}, false, true, true, false},
        {"ServiceID",
         db::FieldType::String,
         10,
         true,
         QStringLiteral("项目编码"),
         {},
         false,
         true,
         true,
         false},
        {"ServiceName", db::FieldType::String, 60, true, QStringLiteral("项目名称")},
        {"ServiceType", db::FieldType::String, 30, true, QStringLiteral("项目类别")},
        {"ServicePrice", db::FieldType::Float, 0, false, QStringLiteral("价格"), kMoney},
        {"ServicePrice1", db::FieldType::Float, 0, false, QStringLiteral("销售价格1"), kMoney, false, false,
         true, false},
        {"ServicePrice2", db::FieldType::Float, 0, false, QStringLiteral("销售价格2"), kMoney, false, false,
         true, false},
        {"ServicePrice3", db::FieldType::Float, 0, false, QStringLiteral("销售价格3"), kMoney, false, false,
         true, false},
        {"ManHour", db::FieldType::Float, 0, false, QStringLiteral("标准工时"), QStringLiteral("0.0")},
        {"ServiceCost", db::FieldType::Float, 0, false, QStringLiteral("成本"), kMoney},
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
        {"BonusType", db::FieldType::String, 4, false, QStringLiteral("奖金计提方式")},
        {"BonusNumber", db::FieldType::Float, 0, false, QStringLiteral("奖金金额比例")},
        {"BonusPacksType", db::FieldType::String, 4, false, {}, {}, false, false, true, false},
        {"BonusPacksNumber", db::FieldType::Float, 0, false, {}, {}, false, false, true, false},
        {"Disabled", db::FieldType::String, 1, false, QStringLiteral("停用")},
        {"DisabledTime", db::FieldType::DateTime, 0, false, QStringLiteral("停用日期")},
        {"WXReserve",
         db::FieldType::String,
         1,
         false,
         QStringLiteral("微信预约"),
         {},
         false,
         false,
         true,
         false},
        {"WXServiceName",
         db::FieldType::String,
         60,
         false,
         QStringLiteral("预约名称"),
         {},
         false,
         false,
         true,
         false},
        {"WXServiceType",
         db::FieldType::String,
         30,
         false,
         QStringLiteral("预约类别名称"),
         {},
         false,
         false,
         true,
         false},
        {"Summary",
         db::FieldType::String,
         250,
         false,
         QStringLiteral("项目简介"),
         {},
         false,
         false,
         true,
         false},
        {"SaleInfo",
         db::FieldType::String,
         250,
         false,
         QStringLiteral("预约优惠说明"),
         {},
         false,
         false,
         true,
         false},
        {"Memo", db::FieldType::String, 250, false, QStringLiteral("备注"), {}, false, false, true, false},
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

void TdmlService_D::Open() {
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

bool TdmlService_D::CanAddToCurrentClass() {
    if (CurrentClass.isEmpty()) {
        ShowInfoBox(QStringLiteral("必须先在左边树中选择销售项目类别，然后才可以新增销售项目！"));
        return false;
    }
    if (Connection &&
        IsDictEntryDisabled(*Connection, GetCompID(), QString::fromUtf8(ClassSort), CurrentClass)) {
        ShowInfoBox(QStringLiteral("【%1】项目类别已经停用，不允许新增记录！").arg(CurrentClass));
        return false;
    }
    return true;
}

bool TdmlService_D::AutoNumber() {
    if (!qryClientData->isEditing() || !Connection)
        return false;
    db::Field& code = qryClientData->fieldByName(QStringLiteral("ServiceID"));
    if (!code.asString().trimmed().isEmpty())
        return false;
    code.setValue(NextCode(*Connection, GetCompID(), QStringLiteral("XM"), QStringLiteral("ServiceID")));
    return true;
}

QString TdmlService_D::UpdateStatus() const {
    if (!qryClientData->active() || qryClientData->isEmpty())
        return QStringLiteral("unchanged");
    switch (qryClientData->updateStatus()) {
    case db::UpdateStatus::Modified:
        return QStringLiteral("changed");
    case db::UpdateStatus::Inserted:
        return QStringLiteral("inserted");
    case db::UpdateStatus::Deleted:
        return QStringLiteral("deleted");
    case db::UpdateStatus::Unmodified:
        break;
    }
    return QStringLiteral("unchanged");
}

void TdmlService_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    dataSet.setValue(QStringLiteral("ServiceType"), CurrentClass);
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("WXReserve"), QStringLiteral("N"));
}

void TdmlService_D::FieldChanged(db::Field& field) {
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.isEditing())
        return;
    if (is(field, "ServiceName")) {
        ds.setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
    } else if (is(field, "Disabled")) {
        ApplyDisabledChange(ds);
    } else if (is(field, "WXReserve")) {
        ds.setValue(QStringLiteral("WXServiceName"), ds.value(QStringLiteral("ServiceName")));
        ds.setValue(QStringLiteral("WXServiceType"), ds.value(QStringLiteral("ServiceType")));
    }
}
