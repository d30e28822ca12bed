#pragma once

#include <QStringList>

namespace db {
class Connection;
}

namespace testsupport {

// Whether an amount holds a fraction of a cent (33.333333 does; 33.33, and a sum of cents that keeps
// a binary rest such as 0.30000000000000004, do not).
bool HoldsFractionOfACent(double amount);

// Every value of a money column (schema::NumberColumns) of every table that holds a fraction of a
// cent, as "Table.Column = value", read through conn (the owner's, which sees every company).
QStringList FractionsOfACent(db::Connection& conn);

} // namespace testsupport
