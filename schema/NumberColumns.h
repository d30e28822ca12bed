#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace schema {

// What a number column of the tables holds, which decides the decimals it is held to:
// - Money: amounts, paid amounts, totals, balances, costs and commissions of documents, the prices a
//   clerk sets on a list (goods' and services' prices, a work's commission price), and points, which
//   are counted as money is: held to the cent.
// - Price: a unit price or unit cost of a line or of the stock on hand, which an amount over a
//   quantity gives: held to four decimals where a clerk types it, a cost as the stock upkeep keeps it.
// - StockValue: money the stock upkeep of the database keeps as the quantity on hand times the unit
//   cost it keeps (StockSum.NoTaxTotalSum), at the cost's precision; no posting writes it.
// - Other: quantities, counts, counters, rates, discounts, distances, days, sort orders and the like.
enum class NumberKind { Money, StockValue, Price, Other };

// Every number column of the tables, by kind: the one list that says which columns are money
// (schema_tests checks it against the columns the database has). A number column is one of any number
// type of the engine (floating, numeric or decimal, integer), but for the key columns: an integer
// column named ...ID holds a row's identity or a reference to one, never an amount, and is not named.
struct NumberColumn {
    QString table;
    QString column;
    NumberKind kind;
};
const QVector<NumberColumn>& NumberColumns();

// Whether a column holds money (Money or StockValue; compared without regard to case).
bool IsMoneyColumn(const QString& table, const QString& column);

} // namespace schema
