/*
 * Sets up the data module for the company's sales items on top of the base item module. The base
 * receives a select limited to one company by :CompID, the class sort, a caption, the code prefix
 * "XM" and the counter name "ServiceID". The constructor then declares the columns in select
 * order, followed by the shared stamp columns. UpdateStatus turns the dataset's row state into one
 * of four words. A new row starts with booking off, and changing WXReserve while editing copies
 * the item's name and class into the booking name and booking class.
 */
#include "TdmlService_D.h"

namespace {

// Reads every column that the field definitions below declare, limited to one company by the
// :CompID parameter.
const QString kSelect = QStringLiteral(
    "SELECT CompID, ServiceID, ServiceName, ServiceType, ServicePrice, ServicePrice1, ServicePrice2, "
    "ServicePrice3, ManHour, ServiceCost, SpellCode, BonusType, BonusNumber, BonusPacksType, "
    "BonusPacksNumber, "
    "Disabled, DisabledTime, WXReserve, WXServiceName, WXServiceType, Summary, SaleInfo, Memo, Creator, "
    "CreateTime, Updater, UpdateTime FROM Service WHERE CompID = :CompID");

// Display format shared by the price and cost columns: thousands separators and two decimals, so
// 1234.5 shows as 1,234.50.
const QString kMoney = QStringLiteral("#,##0.00");

// Field names compare without regard to case, so a field reported as "wxreserve" still matches
// "WXReserve".
bool is(const db::Field& field, const char* name) {
    return field.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// The class sort goes to the base as UTF-8 text. The code prefix "XM" and the counter name
// "ServiceID" are what AutoNumber later combines into an item code.
TdmlService_D::TdmlService_D(QObject* owner)
    : TdmlBaseItem_D(owner, kSelect, QString::fromUtf8(ClassSort), QStringLiteral("销售项目"),
                     QStringLiteral("XM"), QStringLiteral("ServiceID")) {
    setObjectName(QStringLiteral("dmlService_D"));
    qryClientData->setObjectName(QStringLiteral("qryService"));
    // Columns after WXReserve restore after it on a copy, so its change handler cannot overwrite them.
    const QVector<db::FieldDef> defs{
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
    };
    // The four stamp columns at the end of kSelect (Creator, CreateTime, Updater, UpdateTime) are
    // not in defs; the stamp definitions are appended after the item's own columns.
    qryClientData->setFieldDefs(defs + StampFieldDefs());
}

QString TdmlService_D::UpdateStatus() const {
    // A closed or empty dataset has no current row, so it reports "unchanged" before the row state
    // is asked for.
    if (!qryClientData->active() || qryClientData->isEmpty())
        return QStringLiteral("unchanged");
    switch (qryClientData->updateStatus()) {
    case db::UpdateStatus::Modified:
        return QStringLiteral("changed");
    case db::UpdateStatus::Inserted:
        return QStringLiteral("inserted");
    case db::UpdateStatus::Deleted:
        return QStringLiteral("deleted");
    // Unmodified breaks out of the switch to the same "unchanged" as the guard, so each of the
    // four listed states maps to exactly one of the four words.
    case db::UpdateStatus::Unmodified:
        break;
    }
    return QStringLiteral("unchanged");
}

void TdmlService_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    // The base defaults run first, then booking is switched off for every new item by writing "N".
    TdmlBaseItem_D::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("WXReserve"), QStringLiteral("N"));
}

void TdmlService_D::FieldChanged(db::Field& field) {
    // The base handling runs first. Only while the row is being edited does a change of WXReserve
    // overwrite whatever was typed into the booking name and class. For example, switching
    // WXReserve on an item named X sets WXServiceName to X.
    TdmlBaseItem_D::FieldChanged(field);
    db::ClientDataSet& ds = *qryClientData;
    if (ds.isEditing() && is(field, "WXReserve")) {
        ds.setValue(QStringLiteral("WXServiceName"), ds.value(QStringLiteral("ServiceName")));
        ds.setValue(QStringLiteral("WXServiceType"), ds.value(QStringLiteral("ServiceType")));
    }
}
