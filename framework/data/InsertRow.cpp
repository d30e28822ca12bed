/*
 * Collects (column, value) pairs in the order they are added and builds an INSERT whose
 * placeholders are the column names. Each value is then bound to the placeholder of its own
 * column.
 */
#include "InsertRow.h"

#include "Connection.h"
#include "Query.h"

InsertRow::InsertRow(const char* table, std::initializer_list<Value> values) : table_(QLatin1String(table)) {
    for (const Value& v : values)
        add(v.first, v.second);
}

InsertRow& InsertRow::add(const char* column, const QVariant& value) {
    columns_ << QLatin1String(column);
    values_ << value;
    return *this;
}

InsertRow& InsertRow::addIf(bool when, const char* column, const QVariant& value) {
    return when ? add(column, value) : *this;
}

QString InsertRow::sql() const {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
        .arg(table_, columns_.join(QStringLiteral(", ")), columns_.join(QStringLiteral(", :")));
}

void InsertRow::exec(db::Connection& conn) const {
    db::Query q(conn, sql());
    // columns_ and values_ are only ever appended together in add, so index i pairs a column with
    // its value.
    for (qsizetype i = 0; i < columns_.size(); ++i)
        q.bind(columns_.at(i), values_.at(i));
    q.exec();
}
