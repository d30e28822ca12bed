/*
 * Shared data helpers. One runs a single statement at a transaction level of its own and reports
 * success instead of throwing. The others read or add dictionary entries, each keyed by company,
 * sort name and content.
 */
#include "BasisDataUtils.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "InsertRow.h"
#include "PublicUtils.h"
#include "Query.h"
#include "Transaction.h"

bool TryExecSQL(const QString& sql, const QVariantMap& params, db::Connection* connection) {
    // Without a given or shared connection, nothing runs and the result is false.
    db::Connection* conn = connection ? connection : GetConnection();
    if (!conn)
        return false;
    // A level of its own (a savepoint inside the caller's transaction): on PostgreSQL a failed
    // statement would otherwise poison the caller's transaction.
    try {
        db::Transaction transaction(*conn);
        db::Query query(*conn, sql);
        query.bindAll(params);
        query.exec();
        transaction.commit();
        return true;
    } catch (...) {
        return false;
    }
}

bool IsDictEntryDisabled(db::Connection& conn, int compId, const QString& sortName, const QString& content) {
    db::Query q(conn, QStringLiteral(R"(SELECT Disabled
                    FROM Dict
                    WHERE CompID = :CompID AND SortName = :SortName AND DictContent = :Content)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("SortName"), sortName)
        .bind(QStringLiteral("Content"), content);
    // Only the text "Y" counts as disabled; any other value gives false.
    return q.scalar().toString() == QLatin1String("Y");
}

bool DictEntryExists(db::Connection& conn, int compId, const QString& sortName, const QString& content) {
    return RecordExists(conn, QStringLiteral(R"(SELECT 1
                            FROM Dict
                            WHERE CompID = :CompID AND SortName = :SortName AND DictContent = :DictContent)"),
                        {{QStringLiteral("CompID"), compId},
                         {QStringLiteral("SortName"), sortName},
                         {QStringLiteral("DictContent"), content}});
}

void InsertDictEntry(db::Connection& conn, int compId, const QString& sortName, const QString& content,
                     const QString& creator) {
    // DictID comes from the company's "Dict" counter on the same connection, so it belongs to the
    // caller's open transaction. The spell code is derived from the content.
    InsertRow("Dict", {{"CompID", compId},
                       {"DictID", NextID(conn, compId, QStringLiteral("Dict"))},
                       {"SortName", sortName},
                       {"DictContent", content},
                       {"DictValue", 0},
                       {"SpellCode", UpperSpellCode(content)},
                       {"Disabled", QStringLiteral("N")},
                       {"Creator", creator},
                       {"CreatTime", conn.serverNow()},
                       {"OrderNum", 0}})
        .exec(conn);
}
