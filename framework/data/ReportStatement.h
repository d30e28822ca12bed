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

// Every row of the statement, column names in lower case (the engines spell them differently).
QVector<QVariantMap> ReadReportRows(db::Connection& conn, const ReportStatement& statement);
