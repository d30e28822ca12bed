#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

#include <QDate>
#include <array>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The stock age brackets of a company (table StockAge): up to five, each a day limit (0: none) and
// a name (blank: the bracket is not used).
struct StockAgeSettings {
    std::array<double, 5> Days{};
    std::array<QString, 5> Names;

    // The number of brackets in use: the highest bracket with a name (0: none).
    int Count() const;
    // The day limit of bracket n (1-5) as the allocation uses it: 9999 for one without a limit.
    double Limit(int n) const;
};

// The company's brackets; none when it has no StockAge row.
std::optional<StockAgeSettings> LoadStockAgeSettings(db::Connection& conn, int compId);
// The first rule the brackets break, as the settings dialog shows it; empty when they are sound.
QString CheckStockAgeSettings(const StockAgeSettings& settings);
// Writes the brackets (names trimmed) into the company's row, creating it when there is none.
void SaveStockAgeSettings(db::Connection& conn, int compId, const StockAgeSettings& settings);

// The stock age report (库存货龄): the stock on hand of every depot and goods item before the
// reference date, split into the brackets on the assumption that the goods on hand are the most
// recently received: the receipts of bracket 1's window fill it first, older windows the next
// brackets, the last bracket takes the rest. Quantities and amounts are placed independently.
//
// It reads the documents StockSum counts; the stock on hand before the reference date is StockSum
// less every movement from that date on (as the ledger's opening), and a transfer-in counts by the
// date its goods first came into stock. Lines dated on the reference date are left out. Rows: PX 0
// per depot and item with stock, 1 per depot and goods class, 2 per depot, 3 the total "累计".
struct StockAgeOptions {
    int CompID = 0;
    qint64 TempID = 0;
    QDate ReferenceDate;
    // 0: every depot.
    qint64 DepotID = 0;
    // Mode 0: search text (code, name, spell code); mode 1: the dialog's condition ("V_StockHL.…").
    ReportFilter Filter;
    StockAgeSettings Settings;
};

// Text of the refusal when the brackets are not set.
QString StockAgeWithoutBrackets();

// Runs the report in the scratch table V_StockHL (its rows placed by one statement) and hands the
// result statement to `open` while the run's rows exist; the rows go also when a step fails. Returns
// the refusal ("参考日期不允许为空！", or the brackets not set) without running, else an empty text.
QString RunStockAge(db::Connection& conn, const StockAgeOptions& options,
                    const std::function<void(const ReportStatement&)>& open);
