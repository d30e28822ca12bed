#include "TdmlSampleItem.h"

TdmlSampleItem::TdmlSampleItem(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlSampleItem"));
    qryData().setSql(
        QStringLiteral("SELECT CompID, ItemID, ItemName, Kind, Active, StartDate, Price, Memo, Creator, "
                       "CreateTime, Updater, UpdateTime FROM SampleItem WHERE CompID = :CompID "
                       "ORDER BY ItemID"));
    qryClientData->setFieldDefs({
        {.name = "CompID", .type = db::FieldType::Integer, .inKey = true},
        {.name = "ItemID",
         .type = db::FieldType::String,
         .size = 10,
         .required = true,
         .displayLabel = QStringLiteral("编号"),
         .inKey = true},
        {.name = "ItemName",
         .type = db::FieldType::String,
         .size = 30,
         .required = true,
         .displayLabel = QStringLiteral("名称")},
        {.name = "Kind", .type = db::FieldType::String, .size = 10},
        {.name = "Active", .type = db::FieldType::String, .size = 1},
        {.name = "StartDate", .type = db::FieldType::Date},
        {.name = "Price", .type = db::FieldType::Currency, .displayFormat = QStringLiteral("0.00")},
        {.name = "Memo", .type = db::FieldType::Memo},
        {.name = "Creator", .type = db::FieldType::String, .size = 30},
        {.name = "CreateTime", .type = db::FieldType::DateTime},
        {.name = "Updater", .type = db::FieldType::String, .size = 30},
        {.name = "UpdateTime", .type = db::FieldType::DateTime},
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

#include "moc_TdmlSampleItem.cpp"
