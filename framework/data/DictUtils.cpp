/*
 * Reads one company's sort from Dict, either as full entries or as a choice list of texts. Both
 * reads share one ORDER BY, so they list the entries in the same order.
 */
#include "DictUtils.h"

#include "PublicUtils.h"
#include "Query.h"

namespace {

// NULLs first on both engines, as the entries were always shown.
constexpr char kDictOrder[] = " ORDER BY CASE WHEN OrderNum IS NULL THEN 0 ELSE 1 END, OrderNum, DictID";

} // namespace

QVector<TDictData> LoadDictEntries(db::Connection& conn, int compId, const QString& sortName) {
    QVector<TDictData> entries;
    db::Query q(conn, QStringLiteral(R"(SELECT DictContent, DictValue, Disabled, OrderNum
        FROM Dict
        WHERE CompID = :CompID AND SortName = :SortName)") +
                          QLatin1String(kDictOrder));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("SortName"), sortName).exec();
    // Columns 0 to 3 follow the SELECT list; DictValue and OrderNum go through NumberOf.
    while (q.next())
        entries.append(TDictData{q.value(0).toString(), NumberOf(q.value(1)), q.value(2).toString(),
                                 NumberOf(q.value(3))});
    return entries;
}

ChoiceList DictChoices(db::Connection& conn, int compId, const QString& sortName, bool includeDisabled) {
    QString sql = QStringLiteral(R"(SELECT DictContent AS Code, DictContent AS Content
        FROM Dict
        WHERE CompID = :CompID AND SortName = :SortName)");
    // Disabled NULL, 'N' or '' counts as enabled; any other value, such as 'Y', leaves the entry
    // out.
    if (!includeDisabled)
        sql += QStringLiteral(" AND (Disabled IS NULL OR Disabled IN ('N', ''))");
    sql += QLatin1String(kDictOrder);
    // includeDisabled changes only the WHERE clause, never the order; LoadChoices binds both
    // parameters.
    return LoadChoices(conn, sql,
                       {{QStringLiteral("CompID"), compId}, {QStringLiteral("SortName"), sortName}});
}
