/*
 * Runs report statements on a connection. ReadReportRows binds the named params, executes the
 * statement and copies each row into a map keyed by lower-cased column name; ExecReportStep binds
 * and executes without reading rows. ReceiptItemShare writes a CASE expression for one payment
 * slot.
 */
#include "ReportStatement.h"

#include "Query.h"

#include <QSqlRecord>

QVector<QVariantMap> ReadReportRows(db::Connection& conn, const ReportStatement& statement) {
    db::Query q(conn, statement.Sql);
    q.bindNamed(statement.Params);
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

void ExecReportStep(db::Connection& conn, const QString& sql, const QVariantMap& params) {
    db::Query q(conn, sql);
    q.bindNamed(params).exec();
}

QString ReceiptItemShare(int slot, const QString& receipt, const QString& item) {
    // With SettleSum 30, PayNumberSum 100 and PayNumber2 40, slot 2 gives 30 / 100 * 40 = 12.
    return QStringLiteral(
               "(CASE WHEN COALESCE(%1.PayNumberSum, 0) = 0 THEN 0 ELSE COALESCE(%2.SettleSum, 0) / "
               "%1.PayNumberSum * COALESCE(%1.PayNumber%3, 0) END)")
        .arg(receipt, item)
        .arg(slot);
}
