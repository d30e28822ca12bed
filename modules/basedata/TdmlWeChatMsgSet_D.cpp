/*
 * Data module for the message templates in table WXMsgSet, which are read without any company
 * filter. It names WXMsgSet as the table that saved changes go to, reads all templates ordered by
 * type and then ID, declares their columns, reopens on demand and gives new rows their defaults.
 */
#include "TdmlWeChatMsgSet_D.h"

#include "AssemblyUtils.h"

TdmlWeChatMsgSet_D::TdmlWeChatMsgSet_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlWeChatMsgSet_D"));
    DataSetProvider.setUpdateTable(QStringLiteral("WXMsgSet"));
    qryData().setSql(QStringLiteral("SELECT ID, Type, MsgContent, MsgTitle, MsgFooter, Enabled, EnabledTime, "
                                    "Updater, UpdateTime FROM WXMsgSet ORDER BY Type, ID"));
    using db::FieldType;
    qryClientData->setFieldDefs({
        {QStringLiteral("ID"), FieldType::String, 200, true, QStringLiteral("模板ID"), {}, false, true},
        {QStringLiteral("Type"), FieldType::String, 60, false, QStringLiteral("消息类型")},
        {QStringLiteral("MsgContent"), FieldType::String, 400, false, QStringLiteral("消息标准模板")},
        {QStringLiteral("MsgTitle"), FieldType::String, 400, false, QStringLiteral("消息头")},
        {QStringLiteral("MsgFooter"), FieldType::String, 400, false, QStringLiteral("消息尾")},
        {QStringLiteral("Enabled"), FieldType::String, 1, false, QStringLiteral("启用")},
        {QStringLiteral("EnabledTime"), FieldType::DateTime, 0, false, QStringLiteral("启用日期")},
        {QStringLiteral("Updater"), FieldType::String, 30, false, QStringLiteral("变更人")},
        {QStringLiteral("UpdateTime"), FieldType::DateTime, 0, false, QStringLiteral("变更日期")},
    });
}

void TdmlWeChatMsgSet_D::Open() {
    // Closing before opening makes Open run the query again even when the dataset is already open,
    // so it always rereads the table.
    qryClientData->close();
    qryClientData->open();
}

void TdmlWeChatMsgSet_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    // New templates start enabled and stamped with the server's time rather than the
    // workstation's. These defaults are written before the base handler runs.
    dataSet.setValue(QStringLiteral("Enabled"), QStringLiteral("Y"));
    dataSet.setValue(QStringLiteral("UpdateTime"), GetServerDateTime());
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
}
