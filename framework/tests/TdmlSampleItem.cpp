#include "TdmlSampleItem.h"

TdmlSampleItem::TdmlSampleItem(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlSampleItem"));
    qryData().setSql(
        QStringLiteral("SELECT CompID, ItemID, ItemName, Kind, Active, StartDate, Price, Memo, Creator, "
                       "CreateTime, Updater, UpdateTime FROM SampleItem WHERE CompID = :CompID "
                       "ORDER BY ItemID"));
    qryClientData->setFieldDefs({
        {"CompID", db::FieldType::Integer, 0, false, {}, {}, false, true},
        {"ItemID", db::FieldType::String, 10, true, QStringLiteral("编号"), {}, false, true},
        {"ItemName", db::FieldType::String, 30, true, QStringLiteral("名称")},
        {"Kind", db::FieldType::String, 10},
        {"Active", db::FieldType::String, 1},
        {"StartDate", db::FieldType::Date},
        {"Price", db::FieldType::Currency, 0, false, {}, QStringLiteral("0.00")},
        {"Memo", db::FieldType::Memo},
        {"Creator", db::FieldType::String, 30},
        {"CreateTime", db::FieldType::DateTime},
        {"Updater", db::FieldType::String, 30},
        {"UpdateTime", db::FieldType::DateTime},
    });
}

void TdmlSampleItem::Open() {
    qryClientData->close();
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryClientData->open();
}

void TdmlSampleItem::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    dataSet.setValue(QStringLiteral("Kind"), QStringLiteral("A"));
    dataSet.setValue(QStringLiteral("Active"), QStringLiteral("Y"));
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
}

QString TdmlSampleItem::CreateTableSql() {
    return QStringLiteral(
        "CREATE TABLE SampleItem (CompID integer NOT NULL, ItemID varchar(10) NOT NULL, "
        "ItemName varchar(30) NOT NULL, Kind varchar(10), Active varchar(1), StartDate date, "
        "Price numeric(12,2), Memo text, Creator varchar(30), CreateTime timestamp, "
        "Updater varchar(30), UpdateTime timestamp, PRIMARY KEY (CompID, ItemID))");
}
