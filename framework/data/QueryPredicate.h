#pragma once

#include "QueryOperator.h"
#include "TFieldNode.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace db {
class Dialect;
}

// One condition of the query dialog, checked and converted: a known field name, a comparison and
// the values the user gave, already in the field's type. It becomes SQL only through
// QueryCondition, which binds every value.
class QueryPredicate {
public:
    // Checks and converts the inputs for a field:
    // - text and memo: the trimmed texts (the value list's value for key-list and check-box
    //   columns);
    // - date and date-time: "yyyy-MM-dd" texts (a time part is ignored), bound as date-times;
    // - numbers: plain numbers (a value list's value too); booleans: "Y"/"N", 1/0 or the column's
    //   check-box values.
    // `value` is the single input or the "from" end, `valueTo` the "to" end of a range. Returns
    // nothing and sets `error` to the message for the user when a value does not convert.
    static std::optional<QueryPredicate> Make(const TFieldNode& field, QueryOperator op, const QString& value,
                                              const QString& valueTo, QString* error);

    const QString& FieldName() const { return m_field; }
    db::FieldType DataType() const { return m_type; }
    QueryOperator Operator() const { return m_op; }
    // The converted values: none, one, or the two ends of a range.
    const QVector<QVariant>& Values() const { return m_values; }

    // The values as they are bound, one per placeholder of Sql (contains and not contains wrap
    // theirs in escaped wildcards).
    QVector<QVariant> BoundValues() const;
    // The predicate over the field with one placeholder ":<name>" per bound value, in order.
    QString Sql(const db::Dialect& dialect, const QStringList& paramNames) const;
    // The predicate with the values written as literals over the field's caption, as the user reads
    // it ("查看条件"); never run.
    QString DisplayText() const;
    // The same over the field's SQL name; never run either.
    QString LiteralSql() const;

    // Messages for values that do not convert.
    static QString InvalidDateMessage();
    static QString InvalidNumberMessage();

private:
    QueryPredicate() = default;

    QString LiteralText(const QString& name) const;

    QString m_field;
    QString m_caption; // the field as the list shows it; its SQL name when it has no caption
    db::FieldType m_type = db::FieldType::String;
    QueryOperator m_op = QueryOperator::NotEmpty;
    QVector<QVariant> m_values;
};
