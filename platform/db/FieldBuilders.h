#pragma once

#include "Field.h"

#include <QString>
#include <QVector>

// The one way to declare a data set's fields: a builder per kind of column, modifiers that return
// the declaration changed, and the SELECT list written from the same declarations, so the
// statement and the fields cannot drift apart.
//
//   const QVector<db::FieldDef> defs{fielddefs::id("ClientID", "客户ID", true),
//                                    fielddefs::text("ClientName", 40, "客户名称"),
//                                    fielddefs::joined(fielddefs::text("SortName", 30, "分类"), "s.Name")};
//   query.setSql("SELECT " + fielddefs::SelectList(defs, "c") + " FROM Client c LEFT JOIN ...");
namespace fielddefs {

// A column of the given type; the label as staff read it (empty: the column's name).
db::FieldDef def(const char* name, db::FieldType type, const QString& label = {}, bool required = false);
db::FieldDef text(const char* name, int size, const QString& label = {}, bool required = false);
db::FieldDef number(const char* name, const QString& label = {}); // a float, formatted by the grid
// Money held to the cent (FieldType::Currency), shown as money (db::kMoneyFormat): amounts, paid
// amounts, totals, balances, and the prices a clerk sets (goods' and services' prices).
db::FieldDef money(const char* name, const QString& label = {});
db::FieldDef amount(const char* name, const QString& label = {}); // the same as money
// A unit price held to four decimals (FieldType::Price), shown as money with the decimals it has
// (db::kPriceFormat): a line's price, which an amount over a quantity gives, and unit costs.
db::FieldDef price(const char* name, const QString& label = {});
db::FieldDef integer(const char* name, const QString& label = {});
db::FieldDef dateTime(const char* name, const QString& label = {});
db::FieldDef date(const char* name, const QString& label = {});
db::FieldDef id(const char* name, const QString& label = {},
                bool key = false); // a 64-bit ID; key: locates rows

// Modifiers.
db::FieldDef hidden(db::FieldDef d);                           // kept out of grids
db::FieldDef shown(db::FieldDef d, bool visible);              // visible as given
db::FieldDef readOnly(db::FieldDef d);                         // not typed into by staff
db::FieldDef key(db::FieldDef d);                              // locates the row when updates apply
db::FieldDef required(db::FieldDef d);                         // must be filled before a post
db::FieldDef formatted(db::FieldDef d, const QString& format); // the display format
// A column read, never written back: another table's (its expression, e.g. "s.Name", or empty
// when the statement's join gives it under its own name) or one the statement computes.
db::FieldDef joined(db::FieldDef d, const QString& expression = {});
// A column of the table read through an expression of its own value (e.g.
// "COALESCE(h.IsCensor, 'N')"), still written back under its name.
db::FieldDef readAs(db::FieldDef d, const QString& expression);
// A field the data set keeps itself (filled by code, never read from the database).
db::FieldDef local(db::FieldDef d);

// The SELECT list of the declarations read from the database, in their order: a column by its name
// (prefixed with alias when one is given), a joined one by its expression under the field's name.
QString SelectList(const QVector<db::FieldDef>& defs, const QString& alias = {});

} // namespace fielddefs
