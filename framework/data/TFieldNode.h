#pragma once

#include "FieldType.h"
#include "QueryFieldMap.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// One field the query dialog offers: a queryable column of the list's grid after the list window's
// hook has qualified, renamed or retyped it.
class TFieldNode {
public:
    // The name used in the condition ("CardID", "VipCard.CardID", or an expression of the window's
    // own statement that its field map supplies); never typed by a user.
    QString FieldName;
    // The window's field map the name came from; none when the window has none.
    std::shared_ptr<const QueryFieldMap> Known;
    // The name shown in the field list.
    QString Caption;
    db::FieldType DataType = db::FieldType::String;
    // The grid column shows check boxes: the value list offers "是" and "否" for these two values.
    bool IsCheckBox = false;
    QVariant CheckedValue = QStringLiteral("Y");
    QVariant UncheckedValue = QStringLiteral("N");
    // The grid column is of the key-list kind: the value comes from a list of values.
    bool IsPickList = false;
    // The column's own key list (values) and pick list (texts), used when the window's value hook
    // leaves both lists empty.
    QStringList KeyList;
    QStringList PickList;

    bool IsDate() const { return DataType == db::FieldType::Date || DataType == db::FieldType::DateTime; }
    bool IsText() const { return DataType == db::FieldType::String || DataType == db::FieldType::Memo; }
    // Values come from the value list rather than typed inputs.
    bool UsesValueList() const { return IsCheckBox || IsPickList; }

    // Whether a name may stand in a condition: an identifier, optionally qualified by one table
    // name ("Table.Column").
    static bool IsValidSqlName(const QString& name);
    // Whether FieldName may stand in a condition: a plain (qualified) name, or an expression that the
    // window's own field map supplies.
    bool HasSafeSqlName() const { return IsValidSqlName(FieldName) || (Known && Known->Supplies(FieldName)); }
};
