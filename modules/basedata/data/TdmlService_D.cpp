/*
 * Describes the Service columns and hands the select, the class dictionary and the code settings
 * to TdmlBaseItem_D, which does the shared item work. This class adds a text form of the row's
 * update status, a default of "N" for WeChat booking on new items, and copies the name and type
 * into the booking columns whenever WXReserve changes during an edit.
 */
#include "TdmlService_D.h"

#include "FieldDefs.h"

namespace {

using namespace fielddefs;

// The items' columns in the order the list shows them. Columns after WXReserve restore after it
// on a copy, so its change handler cannot overwrite them.
QVector<db::FieldDef> ServiceFields() {
    return QVector<db::FieldDef>{
               hidden(key(def("CompID", db::FieldType::LargeInt))),
               hidden(key(text("ServiceID", 10, "项目编码", true))),
               text("ServiceName", 60, "项目名称", true),
               text("ServiceType", 30, "项目类别", true),
               amount("ServicePrice", "价格"),
               hidden(amount("ServicePrice1", "销售价格1")),
               hidden(amount("ServicePrice2", "销售价格2")),
               hidden(amount("ServicePrice3", "销售价格3")),
               formatted(number("ManHour", "标准工时"), QStringLiteral("0.0")),
               amount("ServiceCost", "成本"),
               hidden(text("SpellCode", 60, "助记码")),
               text("BonusType", 4, "奖金计提方式"),
               number("BonusNumber", "奖金金额比例"),
               hidden(text("BonusPacksType", 4)),
               hidden(number("BonusPacksNumber")),
           } +
           StampFieldDefs({.disabledTime = "停用日期", .parts = StampSpec::Disabled}) +
           QVector<db::FieldDef>{
               hidden(text("WXReserve", 1, "微信预约")),
               hidden(text("WXServiceName", 60, "预约名称")),
               hidden(text("WXServiceType", 30, "预约类别名称")),
               hidden(text("Summary", 250, "项目简介")),
               hidden(text("SaleInfo", 250, "预约优惠说明")),
           } +
           StampFieldDefs({.parts = StampSpec::Memo, .hidden = {"Memo"}}) + TdmlBaseItem_D::StampFieldDefs();
}

// Every statement built on this keeps the company filter on CompID.
const QString kServiceSelect = QStringLiteral("SELECT ") + SelectList(ServiceFields()) +
                               QStringLiteral(" FROM Service WHERE CompID = :CompID");

} // namespace

TdmlService_D::TdmlService_D(QObject* owner)
    : TdmlBaseItem_D(owner, kServiceSelect, QString::fromUtf8(ClassSort), QStringLiteral("销售项目"),
                     QStringLiteral("XM"), QStringLiteral("ServiceID")) {
    setObjectName(QStringLiteral("dmlService_D"));
    qryClientData->setObjectName(QStringLiteral("qryService"));
    qryClientData->setFieldDefs(ServiceFields());
}

// An inactive or empty data set reports "unchanged" without asking for a status, and Unmodified
// falls through to the same answer.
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

// The base defaults are applied first; WXReserve is then set to "N".
void TdmlService_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseItem_D::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("WXReserve"), QStringLiteral("N"));
}

// The base handler runs first. Any edit of WXReserve, to "Y" or to "N", copies the current name
// and type, overwriting a booking name typed earlier.
void TdmlService_D::FieldChanged(db::Field& field) {
    TdmlBaseItem_D::FieldChanged(field);
    db::ClientDataSet& ds = *qryClientData;
    if (ds.isEditing() && field.isNamed("WXReserve")) {
        ds.setValue(QStringLiteral("WXServiceName"), ds.value(QStringLiteral("ServiceName")));
        ds.setValue(QStringLiteral("WXServiceType"), ds.value(QStringLiteral("ServiceType")));
    }
}

#include "moc_TdmlService_D.cpp"
