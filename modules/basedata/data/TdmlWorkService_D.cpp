/*
 * Defines the company's work-item list on table WorkService. WorkServiceFields supplies both the
 * SELECT built below and the client dataset's field definitions. The constructor passes that
 * SELECT to TdmlBaseItem_D along with the class dictionary name, the caption "施工项目", the code
 * prefix "SG" and the counter name "WorkService".
 */
#include "TdmlWorkService_D.h"

#include "FieldDefs.h"

namespace {

using namespace fielddefs;

// The work items' columns in the order the list shows them.
QVector<db::FieldDef> WorkServiceFields() {
    // CompID is hidden but is part of the key, so rows are told apart by company and ServiceID
    // together. After the listed columns come the stamp columns: first the Disabled and Memo
    // parts, then the item base's own stamps.
    return QVector<db::FieldDef>{
               hidden(key(def("CompID", db::FieldType::LargeInt))),
               key(text("ServiceID", 10, "项目编码", true)),
               text("ServiceName", 60, "项目名称"),
               text("ServiceType", 30, "项目类别"),
               number("ManHour", "标准工时"),
               amount("BonusPrice", "奖金单价"),
               amount("SettlementPice", "结算单价"),
               text("WageService", 30, "薪金类别"),
               hidden(text("SpellCode", 60, "助记码")),
           } +
           StampFieldDefs({.parts = StampSpec::Disabled | StampSpec::Memo}) +
           TdmlBaseItem_D::StampFieldDefs();
}

// This is built once at namespace scope from the same column list, and :CompID stays a named
// parameter in the statement.
const QString kWorkServiceSelect = QStringLiteral("SELECT ") + SelectList(WorkServiceFields()) +
                                   QStringLiteral(" FROM WorkService WHERE CompID = :CompID");

} // namespace

TdmlWorkService_D::TdmlWorkService_D(QObject* owner)
    : TdmlBaseItem_D(owner, kWorkServiceSelect, QString::fromUtf8(ClassSort), QStringLiteral("施工项目"),
                     QStringLiteral("SG"), QStringLiteral("WorkService")) {
    setObjectName(QStringLiteral("dmlWorkService_D"));
    qryClientData->setObjectName(QStringLiteral("qryWorkService"));
    qryClientData->setFieldDefs(WorkServiceFields());
}

#include "moc_TdmlWorkService_D.cpp"
