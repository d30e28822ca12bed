#pragma once

#include <QString>

class QWidget;

namespace db {
class Connection;
}

namespace dbctrls {

// The most characters a text box holds: a line edit and an editable combo box by their maximum
// length; a multi-line edit (QPlainTextEdit, QTextEdit) by leaving out of each change what goes beyond
// it, so that typing stops at the limit and a paste or a text put in keeps its first characters, as a
// line edit does. 0 lifts the limit. Any other widget is left as it is.
void LimitText(QWidget* box, int characters);

// The length a text column declares, in characters, as every value written to it is held to
// (ValueCheck); 0 when it declares none, is no text, is not there or cannot be read.
int ColumnLength(db::Connection* connection, const QString& table, const QString& column);

// The box holds no more than the column takes: its limit comes from the schema, the one place the
// length is written. It only ever lowers a limit the box has, so that a box whose text is written to
// two columns, limited by each, holds what both take.
void LimitToColumn(QWidget* box, db::Connection* connection, const QString& table, const QString& column);

} // namespace dbctrls
