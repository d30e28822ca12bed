/*
 * Lists and edits the WeChat template-message definitions of table WXMsgSet, with no company
 * filter. MsgSetFields is used twice, once for the SELECT text and once for the client dataset's
 * field definitions, so the query's columns and the dataset's fields come out in the same order.
 * New rows start enabled and carry the server's time before the base class adds its own defaults.
 */
#include "TdmlWeChatMsgSet_D.h"

#include "AssemblyUtils.h"
#include "FieldDefs.h"

namespace {

using namespace fielddefs;

// The message templates' columns in the order the list shows them.
QVector<db::FieldDef> MsgSetFields() {
    return {
        key(text("ID", 200, "模板ID", true)),    text("Type", 60, "消息类型"),
        text("MsgContent", 400, "消息标准模板"), text("MsgTitle", 400, "消息头"),
        text("MsgFooter", 400, "消息尾"),        text("Enabled", 1, "启用"),
        dateTime("EnabledTime", "启用日期"),     text("Updater", 30, "变更人"),
        dateTime("UpdateTime", "变更日期"),
    };
}

} // namespace

TdmlWeChatMsgSet_D::TdmlWeChatMsgSet_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlWeChatMsgSet_D"));
    DataSetProvider.setUpdateTable(QStringLiteral("WXMsgSet"));
    qryData().setSql(QStringLiteral("SELECT ") + SelectList(MsgSetFields()) +
                     QStringLiteral(" FROM WXMsgSet ORDER BY Type, ID"));
    qryClientData->setFieldDefs(MsgSetFields());
}

// Closing first means a call on a dataset that is already open runs the query again instead of
// keeping the rows it read before.
void TdmlWeChatMsgSet_D::Open() {
    qryClientData->close();
    qryClientData->open();
}

void TdmlWeChatMsgSet_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    dataSet.setValue(QStringLiteral("Enabled"), QStringLiteral("Y"));
    dataSet.setValue(QStringLiteral("UpdateTime"), GetServerDateTime());
    // The base class's defaults are applied after Enabled and UpdateTime have been set.
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
}

#include "moc_TdmlWeChatMsgSet_D.cpp"
