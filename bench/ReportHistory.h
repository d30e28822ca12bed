#pragma once

#include "StockAgeReport.h"

#include <QDate>

namespace db {
class Connection;
}

// A company's history for the report figures, written set-based: shops S0-S4 (depots 1-5), goods
// G0-G1999, per day perDay settle bills (a service and a goods line, every fourth paid by card) with
// their receipts and ledger lines, a card sold and topped up per ten bills, a stock issue per bill from
// depot 1 after one opening purchase of every goods item, a purchase of 20 goods a day, and the stock
// age brackets. The history ends on LastDay().
namespace ReportHistory {

QDate LastDay();
// A month, a quarter, half a year, a year, and the rest.
StockAgeSettings Brackets();
void Generate(db::Connection& conn, int comp, int days, int perDay);

} // namespace ReportHistory
