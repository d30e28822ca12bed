/*
 * Data module for the company's work items, built like the sales items on the base item module.
 * The base receives a select limited by :CompID, the class sort, a caption, the code prefix "SG"
 * and the counter name "WorkService". The constructor then declares the columns in select order,
 * followed by the shared stamp columns.
 */
#include "TdmlWorkService_D.h"

namespace {

const QString kSelect =
    QStringLiteral("SELECT CompID, ServiceID, ServiceName, ServiceType, ManHour, BonusPrice, SettlementPice, "
                   "WageService, SpellCode, Disabled, DisabledTime, Memo, Creator, CreateTime, Updater, "
                   "UpdateTime FROM WorkService WHERE CompID = :CompID");

// Money format for the bonus and settlement unit prices, so 1234.5 shows as 1,234.50.
const QString kMoney = QStringLiteral("#,##0.00");

} // namespace

TdmlWorkService_D::TdmlWorkService_D(QObject* owner)
    : TdmlBaseItem_D(owner, kSelect, QString::fromUtf8(ClassSort), QStringLiteral("施工项目"),
                     QStringLiteral("SG"), QStringLiteral("WorkService")) {
    setObjectName(QStringLiteral("dmlWorkService_D"));
    qryClientData->setObjectName(QStringLiteral("qryWorkService"));
    // Each entry names a column of kSelect in the same order; the stamp columns at the end of the
    // select are left out here and appended below.
    const QVector<db::FieldDef> defs{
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
    };
    qryClientData->setFieldDefs(defs + StampFieldDefs());
}
