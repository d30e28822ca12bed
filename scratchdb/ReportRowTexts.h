#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace scratchdb {

// A value of a report row as text: dates as "yyyy-MM-dd" (with " HH:mm" when not midnight), numbers
// rounded to cents without trailing zeros, null as "".
QString CellText(const QVariant& value);
// Rows of a report as lines of cell texts over the named columns (lower case), for comparing with a
// table of expected rows or with another statement's rows.
QStringList RowTexts(const QVector<QVariantMap>& rows, const QStringList& columns);

} // namespace scratchdb
