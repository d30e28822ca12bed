#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

#include <QVariantMap>

namespace db {
class Dialect;
}

// The movements of one goods item (存货入出库台帐): every line of the documents StockSum counts, in
// or out, stock counts and price adjustments included, by depot and period, ordered by date. Each
// row carries what opens its source: for a transfer-in the transfer-out document it came from
// (DBCOrderNumber, DBCOrdeDate), for settle bills and redemptions the bill's date (BillDate), for a
// purchase return the receipt it returns (IndentNumber).
struct StockMovementOptions {
    int CompID = 0;
    QString InvCode;
    // 0: every depot.
    qint64 DepotID = 0;
    // "入库": lines with a quantity in; "出库": with a quantity out; anything else: every line.
    QString Kind;
    // Only the period (an open side when a date is invalid).
    ReportFilter Filter;
};

ReportStatement StockMovementStatement(const db::Dialect& dialect, const StockMovementOptions& options);

// What a click on a movement's number (StockOrderNumber) or source number (IndentNumber) opens: the
// function and the parameter's names and values. FunctionID 0: nothing to open.
struct StockMovementLink {
    int FunctionID = 0;
    QString NumberKey;
    QString Number;
    QString DateKey;
    QVariant Date;
};
// row: a row of the statement above, names in any case.
StockMovementLink StockMovementLinkOf(const QVariantMap& row, const QString& column);
