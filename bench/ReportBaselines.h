#pragma once

#include "DailyTurnoverReport.h"
#include "ReportStatement.h"
#include "SalesLedgerReport.h"
#include "StockAgeReport.h"
#include "StockLedgerReport.h"

namespace db {
class Connection;
class Dialect;
} // namespace db

// The reports' results written by hand as one statement each over the company's tables, without
// scratch rows: the yardstick the bench sets each report against. Each gives the report's rows (the
// same columns, the same values) for the options the bench runs: a period, every shop and depot, no
// search and no dialog condition; the sales ledger with its default options (summary by class).
namespace ReportBaselines {

ReportStatement Statement(const db::Dialect& dialect, const DailyTurnoverOptions& options);
ReportStatement Statement(const db::Dialect& dialect, const SalesLedgerOptions& options);
ReportStatement Statement(const db::Dialect& dialect, const StockLedgerOptions& options);
ReportStatement Statement(const db::Dialect& dialect, const StockAgeOptions& options);

// The rows each report gives (run through its scratch tables where it has them).
QVector<QVariantMap> ReportRows(db::Connection& conn, const DailyTurnoverOptions& options);
QVector<QVariantMap> ReportRows(db::Connection& conn, const SalesLedgerOptions& options);
QVector<QVariantMap> ReportRows(db::Connection& conn, const StockLedgerOptions& options);
QVector<QVariantMap> ReportRows(db::Connection& conn, const StockAgeOptions& options);

// Empty when both give the same rows (every column of the report's rows, as cell texts, in any order);
// else the first difference.
QString RowDifference(const QVector<QVariantMap>& report, const QVector<QVariantMap>& baseline);

} // namespace ReportBaselines
