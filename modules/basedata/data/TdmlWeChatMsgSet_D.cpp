#include "TdmlWeChatMsgSet_D.h"

#include "AssemblyUtils.h"

TdmlWeChatMsgSet_D::TdmlWeChatMsgSet_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlWeChatMsgSet_D"));
    DataSetProvider.setUpdateTable(QStringLiteral("WXMsgSet"));
    qryData().setSql(QStringLiteral("SELECT ID, Type, MsgContent, MsgTitle, MsgFooter, Enabled, EnabledTime, "
                                    "Updater, UpdateTime FROM WXMsgSet ORDER BY Type, ID"));
    using db::FieldType;
    qryClientData->setFieldDefs({
        {.name = QStringLiteral("ID"),
         .type = FieldType::String,
         .size = 200,
         .required = true,
         .displayLabel = QStringLiteral("模板ID"),
         .inKey = true},
        {.name = QStringLiteral("Type"),
         .type = FieldType::String,
         .size = 60,
         .displayLabel = QStringLiteral("消息类型")},
        {.name = QStringLiteral("MsgContent"),
         .type = FieldType::String,
         .size = 400,
         .displayLabel = QStringLiteral("消息标准模板")},
        {.name = QStringLiteral("MsgTitle"),
         .type = FieldType::String,
         .size = 400,
         .displayLabel = QStringLiteral("消息头")},
        {.name = QStringLiteral("MsgFooter"),
         .type = FieldType::String,
         .size = 400,
         .displayLabel = QStringLiteral("消息尾")},
        {.name = QStringLiteral("Enabled"),
         .type = FieldType::String,
         .size = 1,
         .displayLabel = QStringLiteral("启用")},
        {.name = QStringLiteral("EnabledTime"),
         .type = FieldType::DateTime,
         .displayLabel = QStringLiteral("启用日期")},
        {.name = QStringLiteral("Updater"),
         .type = FieldType::String,
         .size = 30,
         .displayLabel = QStringLiteral("变更人")},
        {.name = QStringLiteral("UpdateTime"),
         .type = FieldType::DateTime,
         .displayLabel = QStringLiteral("变更日期")},
    });
}

void TdmlWeChatMsgSet_D::Open() {
    qryClientData->close();
    qryClientData->open();
}

void TdmlWeChatMsgSet_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    dataSet.setValue(QStringLiteral("Enabled"), QStringLiteral("Y"));
    dataSet.setValue(QStringLiteral("UpdateTime"), GetServerDateTime());
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
}
