#pragma once

#include <QString>
#include <QStringList>

namespace db {

// Splits a script into statements at ';' outside quotes, comments and PostgreSQL dollar quotes.
// A SQLite trigger body (CREATE TRIGGER ... BEGIN ... END;) stays one statement.
QStringList splitSqlScript(const QString& script);

} // namespace db
