/*
 * Checks, inside a save's transaction, that the dictionary entries a row names still exist, and
 * locks each one on PostgreSQL. HoldDictChoices calls HoldDictEntry once for each chosen field
 * that the row writes.
 */
#include "DictChoice.h"

#include "ClientDataSet.h"
#include "Connection.h"
#include "DbError.h"
#include "Query.h"

bool HoldDictEntry(db::Connection& conn, int compId, const QString& sortName, const QString& content) {
    if (content.isEmpty())
        return true;
    QString sql = QStringLiteral(
        "SELECT 1 FROM Dict WHERE CompID = :CompID AND SortName = :SortName AND DictContent = :Content");
    // A key-share lock makes a rename or delete of this entry wait until the transaction ends,
    // while other readers of the entry go on.
    if (conn.engine() == db::Engine::PostgreSQL)
        sql += QStringLiteral(" FOR KEY SHARE");
    db::Query q(conn, sql);
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("SortName"), sortName)
        .bind(QStringLiteral("Content"), content);
    q.exec();
    // True when at least one row matched; an entry stored twice still gives true.
    return q.next();
}

void HoldDictChoices(db::Connection& conn, int compId, const QVector<TDictChoice>& choices,
                     const db::ClientDataSet& dataSet) {
    const db::UpdateStatus status = dataSet.updateStatus();
    if (status != db::UpdateStatus::Inserted && status != db::UpdateStatus::Modified)
        return;
    for (const TDictChoice& choice : choices) {
        const db::Field& field = dataSet.fieldByName(choice.Field);
        const QString content = field.asString();
        // An edited row keeps its loaded value here, so that value is not looked up: a row loaded
        // with class A and saved with A again is never checked.
        if (status == db::UpdateStatus::Modified && content == field.oldValue().toString())
            continue;
        if (!HoldDictEntry(conn, compId, choice.SortName, content))
            throw db::withFieldCaption(db::referenceMissingError(field.fieldName()), field.displayLabel());
    }
}
