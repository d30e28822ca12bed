#pragma once

#include "Connection.h"

#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// The database refuses a row that refers to a row of its company that is not there (a bill's shop,
// person, vehicle; a line's goods). Fixtures write what their rows refer to with these.

// Writes a row of table with values unless the table holds one with the same CompID and keyColumns.
void ensureRow(db::Connection& conn, const QString& table, const QStringList& keyColumns,
               const QVariantMap& values);
// A shop (Dept) with its depot.
void ensureShop(db::Connection& conn, qint64 compId, const QString& deptId, qint64 depotId,
                const QString& name = {});
// A person (employee or user) of a shop.
void ensurePerson(db::Connection& conn, qint64 compId, const QString& personId, const QString& name = {},
                  const QString& deptId = {});

} // namespace testsupport
