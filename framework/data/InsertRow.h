#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <utility>

namespace db {
class Connection;
} // namespace db

// One row written to one table. The column list, the placeholders and the bound values all come
// from one list of (column, value) pairs, so the three cannot drift apart:
//
//     InsertRow("FillCard", {{"CompID", compId}, {"FillCardID", id}, ...}).exec(conn);
//
// The statement runs through the connection's statement cache, so a posting that writes many rows
// of one shape prepares it once.
class InsertRow {
public:
    using Value = std::pair<const char*, QVariant>;

    InsertRow(const char* table, std::initializer_list<Value> values);

    InsertRow& add(const char* column, const QVariant& value);
    // Adds the column only when `when` holds; a column left out takes the table's default.
    InsertRow& addIf(bool when, const char* column, const QVariant& value);

    // INSERT INTO table (A, B) VALUES (:A, :B)
    QString sql() const;
    void exec(db::Connection& conn) const;

private:
    QString table_;
    QStringList columns_;
    QVariantList values_;
};
