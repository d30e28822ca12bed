/*
 * Shared data module for item lists kept in one table. A subclass supplies the base statement, the
 * dictionary sort of the classes, the item name for messages, and the numbering prefix and
 * counter. Open filters the rows by CurrentClass, and new rows take that class and the company.
 * CanAddToCurrentClass guards adding, and AutoNumber fills the code from the counter. Field
 * changes made while editing reach FieldChanged, which keeps SpellCode and the disabled stamp in
 * step.
 */
#include "TdmlBaseItem_D.h"

#include "BasisDataUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"

TdmlBaseItem_D::TdmlBaseItem_D(QObject* owner, const QString& select, const QString& classSort,
                               const QString& itemName, const QString& codePrefix, const QString& counter)
    : TdmlBaseDBExp(owner), select_(select), classSort_(classSort), itemName_(itemName),
      codePrefix_(codePrefix), counter_(counter) {
    // Until Open runs, the statement has no class filter, so it lists every class of the company.
    qryData().setSql(select_ + QStringLiteral(" ORDER BY ServiceID"));
    ChooseFromDict(QStringLiteral("ServiceType"), classSort_);
    // The signal may carry no field; only a real field is passed on to the virtual FieldChanged,
    // which subclasses can extend.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
}

QVector<db::FieldDef> TdmlBaseItem_D::StampFieldDefs() {
    return fielddefs::StampFieldDefs({.creator = "创建人",
                                      .createTime = "创建时间",
                                      .updater = "修改人",
                                      .updateTime = "修改时间",
                                      .parts = fielddefs::StampSpec::Stamps,
                                      .hidden = {"Creator", "CreateTime", "Updater", "UpdateTime"}});
}

void TdmlBaseItem_D::Open() {
    qryClientData->close();
    QString sql = select_;
    // select_ must already end in a WHERE that uses :CompID, because CompID is always bound and
    // the class clause is appended with AND. Example: CurrentClass "A" gives select_ + " AND
    // ServiceType = :ServiceType ORDER BY ServiceID" with both parameters bound.
    if (!CurrentClass.isEmpty())
        sql += QStringLiteral(" AND ServiceType = :ServiceType");
    qryData().setSql(sql + QStringLiteral(" ORDER BY ServiceID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!CurrentClass.isEmpty())
        qryData().bind(QStringLiteral("ServiceType"), CurrentClass);
    qryClientData->open();
}

bool TdmlBaseItem_D::CanAddToCurrentClass() {
    if (CurrentClass.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(
            QStringLiteral("必须先在左边树中选择%1类别，然后才可以新增%1！").arg(itemName_)));
        return false;
    }
    // Without a connection the disabled check is skipped, and only the empty-class rule applies.
    if (Connection && IsDictEntryDisabled(*Connection, GetCompID(), classSort_, CurrentClass)) {
        Refuse(TRuleOutcome::Refusal(
            QStringLiteral("【%1】项目类别已经停用，不允许新增记录！").arg(CurrentClass)));
        return false;
    }
    return true;
}

bool TdmlBaseItem_D::AutoNumber() {
    if (!qryClientData->isEditing() || !Connection)
        return false;
    db::Field& code = qryClientData->fieldByName(QStringLiteral("ServiceID"));
    // A code the user typed is kept, so the counter only advances when its value is actually used.
    if (!code.asString().trimmed().isEmpty())
        return false;
    code.setValue(NextCode(*Connection, GetCompID(), codePrefix_, counter_));
    return true;
}

void TdmlBaseItem_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    dataSet.setValue(QStringLiteral("ServiceType"), CurrentClass);
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
}

void TdmlBaseItem_D::FieldChanged(db::Field& field) {
    if (!qryClientData->isEditing())
        return;
    if (field.isNamed("ServiceName"))
        qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
    else if (field.isNamed("Disabled"))
        ApplyDisabledChange(*qryClientData);
}

#include "moc_TdmlBaseItem_D.cpp"
