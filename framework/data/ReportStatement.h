#pragma once

#include <QString>
#include <QVariantMap>
#include <QVector>

namespace db {
class Connection;
}

// A report's final statement: its text and every value it binds (the company's CompID among them).
// A window opens it on its data module; tests read its rows.
struct ReportStatement {
    QString Sql;
    QVariantMap Params;
};

// Runs one statement of a report's run, binding those of params that the statement names.
void ExecReportStep(db::Connection& conn, const QString& sql, const QVariantMap& params);
// Expression: a receipt item's share of the receipt's payment slot (1-3): the money it settled
// (item SettleSum) over the receipt's PayNumberSum times the slot's amount; 0 for a receipt without
// money. `receipt` and `item` are the aliases of AccountOrder and AccountOrderItem.
QString ReceiptItemShare(int slot, const QString& receipt = QStringLiteral("O"),
                         const QString& item = QStringLiteral("I"));

// Every row of the statement, column names in lower case (the engines spell them differently).
QVector<QVariantMap> ReadReportRows(db::Connection& conn, const ReportStatement& statement);
