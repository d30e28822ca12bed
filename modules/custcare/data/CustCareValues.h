#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

// Values as the two engines hand them back: PostgreSQL gives date-times, SQLite the text they are
// stored as ("yyyy-MM-dd HH:mm:ss"). Null and empty give an invalid value.
QDateTime DateTimeOf(const QVariant& v);
QDate DateOf(const QVariant& v);
// A date to bind: NULL when it is invalid.
QVariant DateValue(const QDate& d);
