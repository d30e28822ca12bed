#include "TdmlWorkService_D.h"

#include "FieldDefs.h"

namespace {

const QString kSelect =
    QStringLiteral("SELECT CompID, ServiceID, ServiceName, ServiceType, ManHour, BonusPrice, SettlementPice, "
                   "WageService, SpellCode, Disabled, DisabledTime, Memo, Creator, CreateTime, Updater, "
                   "UpdateTime FROM WorkService WHERE CompID = :CompID");

const QString kMoney = QStringLiteral("#,##0.00");

} // namespace

TdmlWorkService_D::TdmlWorkService_D(QObject* owner)
    : TdmlBaseItem_D(owner, kSelect, QString::fromUtf8(ClassSort), QStringLiteral("施工项目"),
                     QStringLiteral("SG"), QStringLiteral("WorkService")) {
    setObjectName(QStringLiteral("dmlWorkService_D"));
    qryClientData->setObjectName(QStringLiteral("qryWorkService"));
    const QVector<db::FieldDef> defs{
        {.name = "CompID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        {.name = "ServiceID",
         .type = db::FieldType::String,
         .size = 10,
         .required = true,
         .displayLabel = QStringLiteral("项目编码"),
         .inKey = true},
        {.name = "ServiceName",
         .type = db::FieldType::String,
         .size = 60,
         .displayLabel = QStringLiteral("项目名称")},
        {.name = "ServiceType",
         .type = db::FieldType::String,
         .size = 30,
         .displayLabel = QStringLiteral("项目类别")},
        {.name = "ManHour", .type = db::FieldType::Float, .displayLabel = QStringLiteral("标准工时")},
        {.name = "BonusPrice",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("奖金单价"),
         .displayFormat = kMoney},
        {.name = "SettlementPice",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("结算单价"),
         .displayFormat = kMoney},
        {.name = "WageService",
         .type = db::FieldType::String,
         .size = 30,
         .displayLabel = QStringLiteral("薪金类别")},
        {.name = "SpellCode",
         .type = db::FieldType::String,
         .size = 60,
         .displayLabel = QStringLiteral("助记码"),
         .visible = false},
    };
    using fielddefs::StampSpec;
    qryClientData->setFieldDefs(defs +
                                fielddefs::StampFieldDefs({.parts = StampSpec::Disabled | StampSpec::Memo}) +
                                StampFieldDefs());
}
