#include "ReportStatement.h"

#include "Query.h"

#include <QSqlRecord>

QVector<QVariantMap> ReadReportRows(db::Connection& conn, const ReportStatement& statement) {
    db::Query q(conn, statement.Sql);
    for (auto it = statement.Params.cbegin(); it != statement.Params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QVector<QVariantMap> rows;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap row;
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), q.value(i));
        rows << row;
    }
    return rows;
}
