#pragma once

#include "DbError.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace db {

struct ColumnInfo;

// The bounds every value written to the database keeps, on both engines, whatever wrote it (a
// posting, a data set's save, a tool): amounts and quantities are finite, money within +-1e12,
// quantities (columns named ...Amount, ...Mount, ...Count) within +-1e9, dates between 1900-01-01
// and 2099-12-31, texts within their column's declared length (SQLite keeps any length). A value
// outside them is refused before the statement runs, so the posting's transaction rolls back as for
// any refusal of the database.
inline constexpr double kMoneyLimit = 1e12;
inline constexpr double kQuantityLimit = 1e9;
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2099;

// Where the parameters of an INSERT or UPDATE are written: the table and, for each parameter that
// stands in a column's value (INSERT's VALUES or SELECT list, UPDATE's SET), that column. Parameters
// of conditions have no column; their numbers are still checked to be finite.
// And whether the statement only reads: a SELECT or WITH in which no word writes, creates or draws
// a number (INSERT, UPDATE, DELETE, MERGE, TRUNCATE, INTO, nextval, setval), which may run again
// when its session was lost. A function that changes data is called inside a transaction.
struct WriteTargets {
    bool write = false;
    bool read = false;
    QString table;
    QHash<QString, QString> columnOf; // parameter name in lower case -> column as written

    static WriteTargets parse(const QString& sql);
};

// Throws Error (ErrorKind::ValueOutOfRange or ErrorKind::ValueTooLong) when the value breaks the
// bounds above. column is null for a parameter that is not a column's value; table and name are the
// table and column as the statement writes them, for the message.
void checkWrittenValue(const ColumnInfo* column, const QString& table, const QString& name,
                       const QVariant& value);

} // namespace db
