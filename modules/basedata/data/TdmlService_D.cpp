#include "TdmlService_D.h"

#include "FieldDefs.h"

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

TdmlService_D::TdmlService_D(QObject* owner)
    : TdmlBaseItem_D(owner, kSelect, QString::fromUtf8(ClassSort), QStringLiteral("销售项目"),
                     QStringLiteral("XM"), QStringLiteral("ServiceID")) {
    setObjectName(QStringLiteral("dmlService_D"));
    qryClientData->setObjectName(QStringLiteral("qryService"));
    // Columns after WXReserve restore after it on a copy, so its change handler cannot overwrite them.
    const QVector<db::FieldDef> defs{
        {.name = "CompID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        {.name = "ServiceID",
         .type = db::FieldType::String,
         .size = 10,
         .required = true,
         .displayLabel = QStringLiteral("项目编码"),
         .inKey = true,
         .visible = false},
        {.name = "ServiceName",
         .type = db::FieldType::String,
         .size = 60,
         .required = true,
         .displayLabel = QStringLiteral("项目名称")},
        {.name = "ServiceType",
         .type = db::FieldType::String,
         .size = 30,
         .required = true,
         .displayLabel = QStringLiteral("项目类别")},
        {.name = "ServicePrice",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("价格"),
         .displayFormat = kMoney},
        {.name = "ServicePrice1",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("销售价格1"),
         .displayFormat = kMoney,
         .visible = false},
        {.name = "ServicePrice2",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("销售价格2"),
         .displayFormat = kMoney,
         .visible = false},
        {.name = "ServicePrice3",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("销售价格3"),
         .displayFormat = kMoney,
         .visible = false},
        {.name = "ManHour",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("标准工时"),
         .displayFormat = QStringLiteral("0.0")},
        {.name = "ServiceCost",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("成本"),
         .displayFormat = kMoney},
        {.name = "SpellCode",
         .type = db::FieldType::String,
         .size = 60,
         .displayLabel = QStringLiteral("助记码"),
         .visible = false},
        {.name = "BonusType",
         .type = db::FieldType::String,
         .size = 4,
         .displayLabel = QStringLiteral("奖金计提方式")},
        {.name = "BonusNumber", .type = db::FieldType::Float, .displayLabel = QStringLiteral("奖金金额比例")},
        {.name = "BonusPacksType", .type = db::FieldType::String, .size = 4, .visible = false},
        {.name = "BonusPacksNumber", .type = db::FieldType::Float, .visible = false},
    };
    const QVector<db::FieldDef> reserve{
        {.name = "WXReserve",
         .type = db::FieldType::String,
         .size = 1,
         .displayLabel = QStringLiteral("微信预约"),
         .visible = false},
        {.name = "WXServiceName",
         .type = db::FieldType::String,
         .size = 60,
         .displayLabel = QStringLiteral("预约名称"),
         .visible = false},
        {.name = "WXServiceType",
         .type = db::FieldType::String,
         .size = 30,
         .displayLabel = QStringLiteral("预约类别名称"),
         .visible = false},
        {.name = "Summary",
         .type = db::FieldType::String,
         .size = 250,
         .displayLabel = QStringLiteral("项目简介"),
         .visible = false},
        {.name = "SaleInfo",
         .type = db::FieldType::String,
         .size = 250,
         .displayLabel = QStringLiteral("预约优惠说明"),
         .visible = false},
    };
    using fielddefs::StampSpec;
    qryClientData->setFieldDefs(
        defs + fielddefs::StampFieldDefs({.disabledTime = "停用日期", .parts = StampSpec::Disabled}) +
        reserve + fielddefs::StampFieldDefs({.parts = StampSpec::Memo, .hidden = {"Memo"}}) +
        StampFieldDefs());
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
    TdmlBaseItem_D::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("WXReserve"), QStringLiteral("N"));
}

void TdmlService_D::FieldChanged(db::Field& field) {
    TdmlBaseItem_D::FieldChanged(field);
    db::ClientDataSet& ds = *qryClientData;
    if (ds.isEditing() && is(field, "WXReserve")) {
        ds.setValue(QStringLiteral("WXServiceName"), ds.value(QStringLiteral("ServiceName")));
        ds.setValue(QStringLiteral("WXServiceType"), ds.value(QStringLiteral("ServiceType")));
    }
}
