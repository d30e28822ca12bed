#pragma once

#include <QString>
#include <QStringList>

// The stock document lines the stock reports count: the same documents StockSum counts (a header
// whose state is neither "在制" nor "审核"), so that every stock report agrees with the stock on hand.
// The texts below read headers as H and lines as L, limited to :CompID.
namespace StockDocuments {

// Condition: the document of header alias counts in StockSum.
QString CountsInStockSum(const QString& header = QStringLiteral("H"));

// " FROM StockOrder H JOIN StockOrderItem L ... WHERE H.CompID = :CompID AND <counts> AND a goods
// code": every line StockSum counts, stock counts and price adjustments included. `joins` go
// before the WHERE.
QString CountingLines(const QString& joins = {});

// The counting lines that move goods in or out: without stock counts and price adjustments (whose
// lines carry no in or out figures).
QString MovementLines();

// Condition: the documents dated from the bound :fromParam on, and before :toParam unless that is
// empty (up to and including it with toIncluded). Asked of the header and of the lines' copy of its
// date (StockOrderItem.DocDate), so that a stretch of time's lines are read by their own date's
// index rather than found among all lines of the company.
QString DatedBetween(const QString& fromParam, const QString& toParam = {}, bool toIncluded = false);

// Parts, to be joined by UNION ALL, that add up per CompID, DepotID, InvCode to the stock on hand
// before the bound :fromParam (a date-time): StockSum less every movement dated from then on, so
// the cost grows with the time since, not with the history. Columns: CompID, DepotID, InvCode, then
// `quantity` and `amount`, then `sumExtra` for the StockSum part and `lineExtra` for the movement
// part (each empty or starting with ", "). depotParam: bound depot (empty: every depot).
QStringList OnHandBeforeParts(const QString& fromParam, const QString& quantity, const QString& amount,
                              const QString& depotParam = {}, const QString& sumExtra = {},
                              const QString& lineExtra = {});

} // namespace StockDocuments
