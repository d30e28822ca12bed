/*
 * Writes the master rows that fixture rows refer to, only where they are absent, so a fixture may
 * call these again. ensureRow looks the row up by CompID and the key columns and otherwise inserts
 * every given value; ensureShop and ensurePerson build those values for a depot with its shop and
 * for a person.
 */
#include "ReferredRows.h"

#include "Query.h"

namespace testsupport {

void ensureRow(db::Connection& conn, const QString& table, const QStringList& keyColumns,
               const QVariantMap& values) {
    // CompID is part of every key, so values should hold it besides each key column.
    QStringList key{QStringLiteral("CompID = :CompID")};
    for (const QString& column : keyColumns)
        key << QStringLiteral("%1 = :%1").arg(column);
    db::Query exists(conn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, key.join(" AND ")));
    for (const QString& column : keyColumns)
        exists.bind(column, values.value(column));
    exists.bind(QStringLiteral("CompID"), values.value(QStringLiteral("CompID")));
    if (exists.scalar().toLongLong() > 0)
        return;
    // Every key of values becomes a column bound by name; e.g. {CompID, DeptID, DeptName} gives
    // INSERT INTO Dept (CompID, DeptID, DeptName) VALUES (:CompID, :DeptID, :DeptName).
    const QStringList columns = values.keys();
    QStringList names;
    for (const QString& column : columns)
        names << QLatin1Char(':') + column;
    db::Query insert(conn,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))));
    insert.bindAll(values).exec();
}

void ensureShop(db::Connection& conn, qint64 compId, const QString& deptId, qint64 depotId,
                const QString& name) {
    // The depot is written before the shop whose row names it; both take the given name, or the
    // department ID when none is given.
    const QString shopName = name.isEmpty() ? deptId : name;
    ensureRow(conn, QStringLiteral("Depot"), {QStringLiteral("DepotID")},
              {{QStringLiteral("CompID"), compId},
               {QStringLiteral("DepotID"), depotId},
               {QStringLiteral("DepotName"), shopName}});
    ensureRow(conn, QStringLiteral("Dept"), {QStringLiteral("DeptID")},
              {{QStringLiteral("CompID"), compId},
               {QStringLiteral("DeptID"), deptId},
               {QStringLiteral("DeptName"), shopName},
               {QStringLiteral("IsShop"), QStringLiteral("Y")},
               {QStringLiteral("DepotID"), depotId}});
}

void ensurePerson(db::Connection& conn, qint64 compId, const QString& personId, const QString& name,
                  const QString& deptId) {
    QVariantMap values{{QStringLiteral("CompID"), compId},
                       {QStringLiteral("PERSON_ID"), personId},
                       {QStringLiteral("PERSON_NAME"), name.isEmpty() ? personId : name}};
    // Without a shop no PERSON_RZBM is written, so the person refers to no Dept row.
    if (!deptId.isEmpty())
        values.insert(QStringLiteral("PERSON_RZBM"), deptId);
    ensureRow(conn, QStringLiteral("PERSON"), {QStringLiteral("PERSON_ID")}, values);
}

} // namespace testsupport
