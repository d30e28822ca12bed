#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

#include <QDate>

namespace db {
class Dialect;
}

// The dead-stock report (呆滞物料分析): per depot and goods item with stock on hand (StockSum), the
// part of it not received within the idle days before the reference date (DZAmount,
// DZNoTaxTotalSum), the date of the last movement (ZJStockDate: the last issue, else the last
// receipt) and the days since (DZDays). Listed when on hand > 0, dead > 0 and DZDays >= IdleDays.
// The receipts of the idle period are those of the documents StockSum counts, dated from the
// reference date less the idle days to the reference date (both at midnight). Rows: PX 0 detail,
// 1 per depot and goods class, 2 per depot, 3 the total "累计".
struct DeadStockOptions {
    int CompID = 0;
    QDate ReferenceDate;
    int IdleDays = 30;
    // 0: every depot (the stock and the receipts of that depot only).
    qint64 DepotID = 0;
    // Search text (code, name, spell code) in both modes; mode 1 adds the dialog's condition on the
    // result's names.
    ReportFilter Filter;
};

ReportStatement DeadStockStatement(const db::Dialect& dialect, const DeadStockOptions& options);
