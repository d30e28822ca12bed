#pragma once

#include <QString>

namespace db {

// The caption a user knows a column by, for the refusals that name a field ("【充值金额】数值超出范围").
// A data set's save names the field by the label its own window shows (ClientDataSet); every other
// statement, a posting's above all, by this catalogue: the caption its window or dialog shows for
// the table's column, else the caption the column has wherever it is shown (备注, 摘要), else the
// column as the table names it.
QString fieldCaption(const QString& table, const QString& column);

} // namespace db
