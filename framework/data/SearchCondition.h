#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Dialect;
}

// The "contains" match of a list's search box over several columns. The columns are the
// window's own SQL names; the typed text only ever travels as the bound pattern.
//
//   sql += " AND " + SearchCondition(conn.dialect(), {"CardNumber", "ClientName"}, "Search");
//   query.bind("Search", SearchPattern(text));
//
// Condition: one column or another contains the text bound to `param`, case-insensitive, with
// % _ \ in the text taken literally. Empty without columns.
QString SearchCondition(const db::Dialect& dialect, const QStringList& columns, const QString& param);
// The value to bind for SearchCondition: the text between wildcards, its own wildcards escaped.
QVariant SearchPattern(const QString& text);
