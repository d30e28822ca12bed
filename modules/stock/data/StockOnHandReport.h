#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The on-hand report (库存状况): every goods item of the company with its quantity and value on hand
// over all depots (0 without a StockSum row), its cost object, purchase price and storage limits.
struct StockOnHandOptions {
    int CompID = 0;
    // Mode 0: search text (code, name, spell code), bounds (0: that side open) and "不现实零库存商品".
    // Mode 1: only the dialog's condition ("Inventory.InvCode" for the code).
    ReportFilter Filter;
    double MinAmount = 0;
    double MaxAmount = 0;
    bool NoZero = false;
};
ReportStatement StockOnHandStatement(const db::Dialect& dialect, const StockOnHandOptions& options);

// The goods price report (商品价格分析): every goods item with its quantity on hand over all depots,
// its prices, ProfitSum = (SellPrice - StockPrice) x quantity, and the lowest, highest and latest
// purchase and sale prices with their documents. Mode 0: name or spell code contains the text;
// mode 1: the dialog's condition.
ReportStatement GoodsPriceStatement(const db::Dialect& dialect, int compId, const ReportFilter& filter);
