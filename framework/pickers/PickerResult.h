#pragma once

#include "FieldType.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class ClientDataSet;
}

// The text a picker hands back: {"Records":[{"Column":"value",...},...]} without blanks, one object
// per row in list order, every value a JSON string.

// A value's text form: numbers in shortest general form with '.', date-times as "yyyy-MM-dd" and,
// unless the time is midnight, a blank and "H:mm:ss"; null as "".
QString PickerValueText(db::FieldType type, const QVariant& value);

// A JSON string literal with quotes, backslashes and control characters escaped.
QString JsonStringLiteral(const QString& text);

// The result of the given rows of a data set (visible row indexes, in that order), with the given
// columns named as spelled here; a column the data set lacks gives "". Empty rows: "{"Records":[]}".
QString PickerResultText(const db::ClientDataSet& rows, const QStringList& columns,
                         const QList<int>& rowIndexes);
// Every visible row; an empty text when there is none.
QString PickerResultText(const db::ClientDataSet& rows, const QStringList& columns);

// The first record of a picker's answer; empty when the answer holds none.
QJsonObject FirstPickerRecord(const QString& answer);
// Copies the first record of a picker's answer into the current row of data set: each pair names
// the target field and the record's column (a column the record lacks gives ""). False, and nothing
// copied, when the answer holds no record.
bool CopyFirstPickerRecord(const QString& answer, db::ClientDataSet& dataSet,
                           const QList<QPair<QString, QString>>& fieldsFromColumns);
