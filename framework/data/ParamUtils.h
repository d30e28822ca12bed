#pragma once

#include <QString>

namespace db {
class Connection;
} // namespace db

// The switches of a user (codes 10001..10010, table UserParam: CanWXBind, CanSeeDept, ...) and the
// settings of a company (codes 20001..20012, table SystemParam: BusinessType, ..., Requisitioned),
// read by their codes as windows ask for them.

// The column behind a code; empty for any other code.
QString ParamColumn(const QString& code);

// The value of a switch (the user's own row) or a setting (the company's row); empty for a code
// without a column or when the row or the value is missing.
QString ReadParam(db::Connection& conn, int compId, const QString& userId, const QString& code);

// ReadParam for the logged-in user on the shared connection; empty without a connection.
QString LoggedInParam(const QString& code);
