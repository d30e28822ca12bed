#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dialect;
}

// The stock document lines the stock reports count: the same documents StockSum counts (a header
// whose state is neither "在制" nor "审核"), so that every stock report agrees with the stock on hand.
// The texts below read headers as H and lines as L, limited to :CompID.
namespace StockDocuments {

// Condition: the document of header alias counts in StockSum.
QString CountsInStockSum(const QString& header = QStringLiteral("H"));

// " FROM StockOrder H JOIN StockOrderItem L ... WHERE H.CompID = :CompID AND <counts> AND a goods
// code": every line StockSum counts, stock counts and price adjustments included. `joins` go
// before the WHERE. With byDocument the lines are looked up document by document
// (Dialect::perRowJoin): for statements that also bound the documents to a recent stretch.
QString CountingLines(const QString& joins = {}, const db::Dialect* byDocument = nullptr);

// The counting lines that move goods in or out: without stock counts and price adjustments (whose
// lines carry no in or out figures).
QString MovementLines(const db::Dialect* byDocument = nullptr);

// Parts, to be joined by UNION ALL, that add up per CompID, DepotID, InvCode to the stock on hand
// before the bound :fromParam (a date-time): StockSum less every movement dated from then on, so
// the cost grows with the time since, not with the history. Columns: CompID, DepotID, InvCode, then
// `quantity` and `amount`, then `sumExtra` for the StockSum part and `lineExtra` for the movement
// part (each empty or starting with ", "). depotParam: bound depot (empty: every depot).
QStringList OnHandBeforeParts(const QString& fromParam, const QString& quantity, const QString& amount,
                              const QString& depotParam = {}, const QString& sumExtra = {},
                              const QString& lineExtra = {}, const db::Dialect* byDocument = nullptr);

} // namespace StockDocuments
